#pragma once
// Literal (not pattern) string replacement with the semantics of a plain "replace all":
// every non-overlapping occurrence, found left to right in the text as it stood before the
// call, is replaced; text produced by a replacement is not searched again in the same call.
//
// ReplaceEachInTurn applies a list of such replacements one after another, each over the
// result of the previous ones. Done naively that costs one scan of the whole text per
// entry, which turns quadratic when the list grows with the text (one entry per link of a
// post). It takes a single pass when it can prove that no entry's replacement can touch
// another entry's occurrences, and falls back to the entry-by-entry passes otherwise; the
// result is the same byte for byte either way.
//
//   std::string text = "a <a>x</a> b";
//   ReplaceAllInPlace(text, "<a>x</a>", "x");                      // "a x b"
//   std::vector<LiteralReplacement> passes{{"<a>x</a>", "[x]"}, {"b", "c"}};
//   std::string out = ReplaceEachInTurn("a <a>x</a> b", passes);   // "a [x] c"

#include <span>
#include <string>
#include <string_view>

namespace pelko {

struct LiteralReplacement {
  std::string pattern;
  std::string replacement;
};

// Replaces every occurrence of `from` by `to`. An empty `from` leaves the text alone.
void ReplaceAllInPlace(std::string& text, std::string_view from, std::string_view to);

// Applies the replacements in order, each over the result of the ones before it.
[[nodiscard]] std::string ReplaceEachInTurn(std::string_view text,
                                            std::span<const LiteralReplacement> passes);

// The entry-by-entry form, one full scan per entry. Kept public as the reference the fast
// path is checked against, and as its fallback.
[[nodiscard]] std::string ReplaceEachInTurnSlowly(std::string_view text,
                                                  std::span<const LiteralReplacement> passes);

}  // namespace pelko
