#include "content/match_replacements.h"

#include <gtest/gtest.h>

#include "content/random_markup.h"

namespace pelko {
namespace {

RE2::Options Latin1() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

std::string Inner(std::string_view inner) {
  return std::string(inner);
}

TEST(ReplaceEachMatchEverywhere, ReplacesEachMatchedTextWhereverItOccursNotJustWhereItMatched) {
  static const RE2 regex("<d>(.*)</d>", Latin1());
  const BracketedPattern pattern{regex, "<d>", "</d>"};
  // Line 1's match also sits inside line 2, where it goes first; line 2's own matched
  // text is then gone, so its outer tags stay.
  EXPECT_EQ(ReplaceEachMatchEverywhere("<d>x</d>\n<d><d>x</d>y</d>", pattern, Inner),
            "x\n<d>xy</d>");
  // Greedy and line by line: one match per line, from the first opener to the last closer.
  EXPECT_EQ(ReplaceEachMatchEverywhere("<d>a</d> <d>b</d>\n<d>c\n</d>", pattern, Inner),
            "a</d> <d>b\n<d>c\n</d>");
}

// Short opener and closer make nested, repeated and line-crossing cases frequent.
TEST(ReplaceEachMatchEverywhere, MatchesTheMatchByMatchReferenceOnRandomText) {
  static const RE2 regex("<d>(.*)</d>", Latin1());
  const BracketedPattern pattern{regex, "<d>", "</d>"};
  static constexpr std::string_view kPieces[] = {"<d>", "</d>", "x", "y", "\n", "<", "d>", "</"};
  const MatchReplacement replacements[] = {
      Inner, [](std::string_view inner) { return "<b>" + std::string(inner) + "</b>"; },
      [](std::string_view) { return std::string(" "); },
      [](std::string_view inner) { return "<d>" + std::string(inner); }};
  testing::RandomMarkup random(7);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random.Text(kPieces, random.Between(0, 40));
    const MatchReplacement& replacement = replacements[round % 4];
    ASSERT_EQ(ReplaceEachMatchEverywhere(text, pattern, replacement),
              ReplaceEachMatchEverywhereSlowly(text, pattern, replacement))
        << text;
  }
}

}  // namespace
}  // namespace pelko
