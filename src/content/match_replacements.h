#pragma once
// "For each match of a pattern, in order, replace every occurrence of the matched text
// (taken literally) by a text made from the match" - for patterns of the form
// opener(.*)closer, where '.' stops at a line feed.
//
// Every matched text starts with the opener, ends with the closer and holds no line feed,
// and so do the replacements; each replacement therefore acts on each line by itself, and a
// line the pattern does not match is never touched. Each matched line is then rewritten on
// its own, applying, in order, only the entries whose text it actually holds (found by
// looking up its opener-to-closer stretches), instead of scanning the whole text once per
// match. The result is byte for byte that of the match-by-match replacements.
//
//   static const RE2 pattern(R"(<b class="x">(.*)</b>)", options);
//   std::string out = ReplaceEachMatchEverywhere(
//       text, {pattern, R"(<b class="x">)", "</b>"},
//       [](std::string_view inner) { return std::string(inner); });

#include <re2/re2.h>

#include <functional>
#include <string>
#include <string_view>

namespace pelko {

struct BracketedPattern {
  const RE2& regex;  // opener (.*) closer with '.' not matching a line feed; group 1 inside
  std::string_view opener;
  std::string_view closer;
};

using MatchReplacement = std::function<std::string(std::string_view inner)>;

[[nodiscard]] std::string ReplaceEachMatchEverywhere(std::string_view text,
                                                     const BracketedPattern& pattern,
                                                     const MatchReplacement& replacementFor);

// One whole-text replacement per match, as the words above say, with the group as RE2
// captures it; the reference for tests.
[[nodiscard]] std::string ReplaceEachMatchEverywhereSlowly(std::string_view text,
                                                           const BracketedPattern& pattern,
                                                           const MatchReplacement& replacementFor);

}  // namespace pelko
