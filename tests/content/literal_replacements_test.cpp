/*
 * Compares the literal replacement functions with simpler ways of getting the same result.
 * ReplaceAllInPlace runs on hand-picked cases and then against a loop over std::string::find.
 * ReplaceEachInTurn applies a list of entries in order and is held to ReplaceEachInTurnSlowly on
 * random text. The random tests build their generators from constants and print the input when
 * results differ.
 */
#include "content/literal_replacements.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/random_markup.h"
#include "content/top_level_links.h"

namespace pelko {
namespace {

TEST(ReplaceAllInPlace, ReplacesNonOverlappingOccurrencesLeftToRightWithoutRescanning) {
  struct Case {
    std::string text, from, to, expected;
  };
  // In "aaa" the match at 0 uses up two letters and the last one stays, giving "ba". An empty
  // pattern and one longer than the text both leave the text as it was. The "(c)?" case shows that
  // characters special to regular expressions are matched literally.
  const std::vector<Case> cases = {
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"<</>/>", "</>", "", "</>"},  // the removal joins a new one, which stays
      {"x", "", "y", "x"},
      {"abc", "abcd", "", "abc"},
      {"a.b(c)?", "(c)?", "[d]", "a.b[d]"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAllInPlace(text, c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.from;
  }
}

// The search behind every replacement, against the plain library search.
TEST(ReplaceAllInPlace, FindsWhatAPlainSearchFindsOnRandomText) {
  static constexpr std::string_view kPieces[] = {"<", "p", ">", "&", "nbsp;", "e", " ", "\n", "/"};
  testing::RandomMarkup random(99);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random.Text(kPieces, random.Between(0, 30));
    // The pattern has at least one piece and so is never empty. The loop below relies on that: an
    // empty pattern would be found at `copied` again and again without moving on.
    const std::string from = random.Text(kPieces, random.Between(1, 3));
    std::string expected;
    size_t copied = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, copied)) {
      // Copies the text between two matches, then the mark. For text "<p<p" and pattern "p" this
      // builds "<#" and then "<#<#"; the tail after the last match is added once the loop ends.
      expected += text.substr(copied, hit - copied) + "#";
      copied = hit + from.size();
    }
    expected += text.substr(copied);
    std::string replaced = text;
    ReplaceAllInPlace(replaced, from, "#");
    ASSERT_EQ(replaced, expected) << text << " / " << from;
  }
}

TEST(ReplaceEachInTurn, LaterEntriesSeeWhatEarlierOnesMade) {
  // The first entry's replacement holds the second pattern: only turn-by-turn replacing
  // rewrites it, so the one-pass shortcut must not be taken here.
  const std::vector<LiteralReplacement> passes = {{"<a>1</a>", "<a>2</a>"}, {"<a>2</a>", "two"}};
  // The first entry turns the text into "<a>2</a> <a>2</a>", and the second then rewrites both
  // links, including the one just made.
  EXPECT_EQ(ReplaceEachInTurn("<a>1</a> <a>2</a>", passes), "two two");
  // An earlier entry eats into a later one's occurrence.
  const std::vector<LiteralReplacement> overlapping = {{"<a>x", "<l>"}, {"<a>x</a>", "<l>x</l>"}};
  // After the first entry the text is "<l></a>", which no longer contains "<a>x</a>", so the
  // second entry finds nothing even though it matched the input.
  EXPECT_EQ(ReplaceEachInTurn("<a>x</a>", overlapping), "<l></a>");
}

// Link-shaped entries, as the clean-up makes them from the links of random markup, with
// the replacements of one pass and of the turn-by-turn reference compared.
TEST(ReplaceEachInTurn, MatchesTheTurnByTurnReferenceOnRandomLinkMarkup) {
  // The pieces put links inside comments, attributes and tables, leave tags unclosed and mix
  // letter case. "<link=\"" is also how the replacements begin, so input and replaced text can
  // look alike.
  static constexpr std::string_view kPieces[] = {"<a>",
                                                 "</a>",
                                                 "<a href=\"x\">",
                                                 "<A href='y?z=(1)'>",
                                                 "x",
                                                 "y",
                                                 "<p>",
                                                 "</p>",
                                                 "\n",
                                                 "<!-- <a>x</a> -->",
                                                 "<a title=\"<a>x</a>\">",
                                                 "<link=\"",
                                                 "<b>",
                                                 "</b>",
                                                 "&amp;",
                                                 " ",
                                                 "<table>",
                                                 "<td>",
                                                 "</table>",
                                                 "<a><a>"};
  testing::RandomMarkup random(20251223);
  for (int round = 0; round < 3000; ++round) {
    const std::string html = random.Text(kPieces, random.Between(1, 30));
    std::vector<LiteralReplacement> passes;
    for (const TopLevelLink& link : FindTopLevelLinks(html)) {
      // The link's whole source text is the pattern. A link with the inner text x becomes
      // <link="x"><color="blue">x</color></link>.
      passes.push_back({html.substr(link.begin, link.end - link.begin),
                        "<link=\"" + link.innerText + "\"><color=\"blue\">" + link.innerText +
                            "</color></link>"});
    }
    ASSERT_EQ(ReplaceEachInTurn(html, passes), ReplaceEachInTurnSlowly(html, passes)) << html;
  }
}

TEST(ReplaceEachInTurn, MatchesTheTurnByTurnReferenceOnRandomEntries) {
  // The pieces overlap on purpose: "<" followed by "a" equals "<a", so patterns often meet across
  // piece borders or share characters.
  static constexpr std::string_view kPieces[] = {"<", ">", "a", "b", "<a", "a>", "<l", "\n"};
  testing::RandomMarkup random(42);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random.Text(kPieces, random.Between(0, 40));
    std::vector<LiteralReplacement> passes;
    for (int i = random.Between(0, 6); i > 0; --i) {
      // Patterns have at least one piece, while the list itself may be empty. Replacements start
      // with "<l", itself one of the pieces, so an earlier entry can create text that a later one
      // matches.
      passes.push_back({random.Text(kPieces, random.Between(1, 4)),
                        "<l" + random.Text(kPieces, random.Between(0, 3))});
    }
    ASSERT_EQ(ReplaceEachInTurn(text, passes), ReplaceEachInTurnSlowly(text, passes)) << text;
  }
}

}  // namespace
}  // namespace pelko
