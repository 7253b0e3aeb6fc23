#include "content/post_content_tag_fixer.h"

#include <re2/re2.h>

#include <array>
#include <vector>

#include "content/literal_replacements.h"
#include "content/match_replacements.h"
#include "content/top_level_links.h"

namespace pelko {

namespace {

// Posts come from the outside world and need not be valid UTF-8. Latin-1 makes every byte
// one character, so '.' is "any byte but a line feed", which is what "any character but a
// line feed" means for valid UTF-8 too (no byte of a multi-byte character is a line feed).
// The options keep the defaults otherwise: case-sensitive, leftmost-first with greedy
// '*', '.' not matching "\n" - the matching the clean-up was written for.
RE2::Options PostPatternOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  return options;
}

constexpr std::string_view kDetailDescriptionOpener = R"(<div class="detail-description">)";
constexpr std::string_view kDetailSummaryOpener = R"(<strong class="detail-summary">)";
constexpr std::string_view kGalleryOpener = R"([gallery ids=")";

BracketedPattern DetailDescription() {
  static const RE2 regex(R"re(<div class="detail-description">(.*)</div>)re", PostPatternOptions());
  return {regex, kDetailDescriptionOpener, "</div>"};
}

BracketedPattern DetailSummary() {
  static const RE2 regex(R"re(<strong class="detail-summary">(.*)</strong>)re",
                         PostPatternOptions());
  return {regex, kDetailSummaryOpener, "</strong>"};
}

BracketedPattern Gallery() {
  static const RE2 regex(R"re(\[gallery ids="(.*)"\])re", PostPatternOptions());
  return {regex, kGalleryOpener, R"("])"};
}

void RemoveAll(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) ReplaceAllInPlace(text, piece, "");
}

// Most posts hold none of a group's pieces; one search for what they all contain skips the
// group (none of its removals can then happen, so none can make another's piece appear).
void RemoveAllContaining(std::string& text, std::string_view common,
                         std::initializer_list<std::string_view> pieces) {
  if (text.find(common) != std::string::npos) RemoveAll(text, pieces);
}

// Step 5: each top-level link, its outer HTML taken as literal text, becomes a blue rich
// text link whose id and text are both its inner text; the address is dropped.
std::string TopLevelLinksToRichText(std::string_view text) {
  std::vector<LiteralReplacement> passes;
  for (const TopLevelLink& link : FindTopLevelLinks(text)) {
    const std::string& inner = link.innerText;
    std::string richText;
    richText.reserve(38 + 2 * inner.size());
    richText.append(R"(<link=")").append(inner).append(R"("><color="blue">)");
    richText.append(inner).append("</color></link>");
    passes.push_back(
        {std::string(text.substr(link.begin, link.end - link.begin)), std::move(richText)});
  }
  return ReplaceEachInTurn(text, passes);
}

// Length of the UTF-8 white-space character at the start of `text`, 0 if there is none.
// White space as the app's first platform counted it: U+0009-U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
size_t LeadingWhiteSpaceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (text.size() >= 2 && b0 == 0xC2) {
    const auto b1 = static_cast<unsigned char>(text[1]);
    return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
  }
  if (text.size() < 3) return 0;
  const auto b1 = static_cast<unsigned char>(text[1]);
  const auto b2 = static_cast<unsigned char>(text[2]);
  const bool isSpace =
      (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) ||                                // U+1680
      (b0 == 0xE2 && b1 == 0x80 && (b2 <= 0x8A && b2 >= 0x80)) ||                // U+2000-200A
      (b0 == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) ||  // 2028 2029 202F
      (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) ||                                // U+205F
      (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80);                                  // U+3000
  return isSpace ? 3 : 0;
}

void TrimStart(std::string& text) {
  size_t start = 0;
  while (size_t n = LeadingWhiteSpaceLength(std::string_view(text).substr(start))) start += n;
  text.erase(0, start);
}

}  // namespace

std::string PostContentTagFixer(std::string_view content) {
  // 1. A detail-description div gives way to its inner text wherever its text occurs.
  std::string text = ReplaceEachMatchEverywhere(
      content, DetailDescription(), [](std::string_view inner) { return std::string(inner); });
  // 2. Plain div tags go (a div with other attributes stays).
  RemoveAll(text, {kDetailDescriptionOpener, "<div>", "</div>"});
  // 3. A detail-summary strong element becomes bold.
  text = ReplaceEachMatchEverywhere(text, DetailSummary(), [](std::string_view inner) {
    std::string bold;
    bold.reserve(inner.size() + 7);
    return bold.append("<b>").append(inner).append("</b>");
  });
  // 4. Gallery shortcodes become one blank; the slideshow shows the gallery instead.
  text = ReplaceEachMatchEverywhere(text, Gallery(),
                                    [](std::string_view) { return std::string(" "); });
  // 5. Top-level links become rich text links.
  text = TopLevelLinksToRichText(text);
  // 6. Block-editor comments.
  RemoveAllContaining(
      text, "<!-- ",
      {"<!-- wp:divi/placeholder -->", "<!-- wp:paragraph -->", "<!-- /wp:paragraph -->",
       "<!-- divi:paragraph -->", "<!-- /divi:paragraph -->", "<!-- /wp:divi/placeholder -->"});
  // 7. Page-builder shortcodes (stored as patterns with escaped brackets; they are literals).
  RemoveAllContaining(
      text, "et_pb_",
      {"[et_pb_section]", "[/et_pb_section]", "[et_pb_row]", "[/et_pb_row]",
       R"([et_pb_column type="4_4"])", "[/et_pb_column]", "[et_pb_text]", "[/et_pb_text]"});
  // 8. "strong" anywhere, not only in tags, so <strong> becomes <b>.
  ReplaceAllInPlace(text, "strong", "b");
  // 9. A non-breaking space is one (U+00A0), not a line break: "10:00&nbsp;- 12:00" stays on
  // one line.
  ReplaceAllInPlace(text, "&nbsp;", "\u00a0");
  // 10. Empty tags; "</>" twice, as its removal can join a new one.
  RemoveAll(text, {"<>", "</>", "</>"});
  // 11. Paragraph tags.
  RemoveAll(text, {"<p>", "</p>"});
  // 12. Every spelling of a line break becomes "<br>".
  if (text.find("<br") != std::string::npos) {
    for (std::string_view br : {"<br/> ", "<br /> ", "<br/>", "<br />"}) {
      ReplaceAllInPlace(text, br, "<br>");
    }
  }
  // 13. The one entity the labels need decoded.
  ReplaceAllInPlace(text, "&gt;", ">");
  // 14. White space at the start goes; the end is left alone.
  TrimStart(text);
  return text;
}

}  // namespace pelko
