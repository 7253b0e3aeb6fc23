// Fuzzes the post clean-up, which reads HTML from the outside world: it must never crash,
// hang or read out of bounds, and its fast paths must agree byte for byte with their
// references - the condensed skeleton with the full parse, the one-pass link replacement
// and the line-by-line match replacement with their turn-by-turn forms.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   mkdir -p corpus && build/fuzz/fuzz/fuzz_post_content_tag_fixer -max_total_time=300
//     -dict=fuzz/post_content_tag_fixer.dict corpus/ fuzz/corpus/post_content_tag_fixer/

#include "content/post_content_tag_fixer.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "content/literal_replacements.h"
#include "content/match_replacements.h"
#include "content/top_level_links.h"

namespace {

void Require(bool agreed) {
  if (!agreed) std::abort();
}

RE2::Options Latin1() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

void CheckLinks(std::string_view html) {
  const auto condensed = pelko::FindTopLevelLinks(html);
  const auto full = pelko::FindTopLevelLinks(html, pelko::HtmlSkeleton::Condense::No);
  Require(condensed.size() == full.size());
  std::vector<pelko::LiteralReplacement> passes;
  for (size_t i = 0; i < full.size(); ++i) {
    Require(condensed[i].begin == full[i].begin && condensed[i].end == full[i].end &&
            condensed[i].innerText == full[i].innerText);
    passes.push_back({std::string(html.substr(full[i].begin, full[i].end - full[i].begin)),
                      "<link=\"" + full[i].innerText + "\">" + full[i].innerText});
  }
  Require(pelko::ReplaceEachInTurn(html, passes) == pelko::ReplaceEachInTurnSlowly(html, passes));
}

void CheckMatches(std::string_view text) {
  static const RE2 regex("<d>(.*)</d>", Latin1());
  const pelko::BracketedPattern pattern{regex, "<d>", "</d>"};
  const auto inner = [](std::string_view group) { return std::string(group); };
  Require(pelko::ReplaceEachMatchEverywhere(text, pattern, inner) ==
          pelko::ReplaceEachMatchEverywhereSlowly(text, pattern, inner));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string shown = pelko::PostContentTagFixer(input);
  Require(shown.size() <= 20 * size + 64);  // links at most double their text
  CheckLinks(input);
  CheckMatches(input);
  return 0;
}
