/*
 * Turns marked-up text into runs, each a piece of text with one style. ParseRichText stops at each
 * '<' and lets ReadTag try to read a tag there; it emits the text before the tag in the style
 * StyleStack holds, then lets Apply change that style. Whatever ReadTag or Apply rejects stays in
 * the text. Character references are decoded only between tags and after the tags are found, so a
 * reference that stands for '<' cannot open one.
 */
#include "platform/screen/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/engine/ascii_text.h"
#include "platform/html/html_entities.h"

namespace pelko {
namespace {

// Longer than any tag the app writes (link ids are visible texts); a '<' with no '>'
// within reach is text, which also keeps parsing linear.
constexpr std::size_t kMaxTagLength = 1024;

struct NamedColor {
  std::string_view name;
  // Red in the top byte and alpha in the lowest, the order FromRgba reads.
  std::uint32_t rgba;
};
// Names must be lower case: ParseColor lowers the text it looks up, but not these.
constexpr std::array kNamedColors{
    NamedColor{"aqua", 0x00FFFFFF},      NamedColor{"black", 0x000000FF},
    NamedColor{"blue", 0x0000FFFF},      NamedColor{"brown", 0xA52A2AFF},
    NamedColor{"cyan", 0x00FFFFFF},      NamedColor{"darkblue", 0x0000A0FF},
    NamedColor{"fuchsia", 0xFF00FFFF},   NamedColor{"green", 0x008000FF},
    NamedColor{"grey", 0x808080FF},      NamedColor{"gray", 0x808080FF},
    NamedColor{"lightblue", 0xADD8E6FF}, NamedColor{"lime", 0x00FF00FF},
    NamedColor{"magenta", 0xFF00FFFF},   NamedColor{"maroon", 0x800000FF},
    NamedColor{"navy", 0x000080FF},      NamedColor{"olive", 0x808000FF},
    NamedColor{"orange", 0xFFA500FF},    NamedColor{"purple", 0x800080FF},
    NamedColor{"red", 0xFF0000FF},       NamedColor{"silver", 0xC0C0C0FF},
    NamedColor{"teal", 0x008080FF},      NamedColor{"white", 0xFFFFFFFF},
    NamedColor{"yellow", 0xFFFF00FF},
};

Color FromRgba(std::uint32_t rgba) {
  const auto channel = [&](int shift) { return static_cast<float>((rgba >> shift) & 0xFF) / 255; };
  return {channel(24), channel(16), channel(8), channel(0)};
}

struct Tag {
  std::string name;  // lower case; "/b" for a closing tag
  std::string value;
  bool hasValue = false;
  std::size_t length = 0;  // from '<' to '>' inclusive
};

// Reads `<name>` or `<name=value>` or `<name="value">` at the start of `text`.
std::optional<Tag> ReadTag(std::string_view text) {
  Tag tag;
  std::size_t at = 1;
  if (at < text.size() && text[at] == '/') ++at;
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
  // Rejects a '<' or "</" with no letter after it, as in "3 < 4".
  if (at == 1 || (at == 2 && text[1] == '/')) return std::nullopt;
  tag.name = AsciiLower(text.substr(1, at - 1));
  if (at < text.size() && text[at] == '=') {
    tag.hasValue = true;
    ++at;
    if (at < text.size() && text[at] == '"') {
      // Inside quotes a value may hold '<' and '>'; only the next quote ends it.
      const auto close = text.find('"', at + 1);
      if (close == std::string_view::npos || close > kMaxTagLength) return std::nullopt;
      tag.value = std::string(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      // Also stops at '<', which the test for '>' below then rejects, so an unclosed tag cannot
      // swallow the next one.
      const auto close = text.find_first_of("<>", at);
      if (close == std::string_view::npos || close > kMaxTagLength) return std::nullopt;
      tag.value = std::string(text.substr(at, close - at));
      at = close;
    }
  }
  if (at >= text.size() || text[at] != '>') return std::nullopt;
  tag.length = at + 1;
  return tag;
}

// Reads a size as absolute, relative to the size in force (a leading sign) or as a percentage of
// the base; both can combine. With base 40, current 60 and unitScale 2, "+10" gives 60 + 20 = 80
// and "+50%" also gives 60 + 20 = 80, since percentages are not scaled. The result is clamped to
// the run-size bounds.
std::optional<float> ParseSize(std::string_view value, float base, float current, float unitScale) {
  if (value.empty()) return std::nullopt;
  const char sign = value.front();
  const bool relative = sign == '+' || sign == '-';
  const bool percent = value.back() == '%';
  // The sign is taken off by hand because from_chars does not accept a leading '+'.
  std::string_view number = value.substr(relative ? 1 : 0);
  if (percent) number.remove_suffix(1);
  if (number.size() > 2 && AsciiLower(number.substr(number.size() - 2)) == "px")
    number.remove_suffix(2);
  float amount = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), amount);
  // The whole number must be consumed, so "40abc" is no size.
  if (error != std::errc() || end != number.data() + number.size() || number.empty())
    return std::nullopt;
  float size = amount * unitScale;
  if (percent) size = base * amount / 100;
  if (relative) size = current + (sign == '-' ? -size : size);
  // Turns away zero, NaN and a reduction larger than the current size.
  if (!(size > 0)) return std::nullopt;
  return std::clamp(size, kMinRunSize, kMaxRunSize);
}

// The open tags, one stack per kind, so that mis-nested closings still close their own kind.
class StyleStack {
 public:
  StyleStack(const RunStyle& base, float unitScale) : base_(base), unitScale_(unitScale) {}

  [[nodiscard]] RunStyle Current() const {
    RunStyle style = base_;
    style.face.bold = base_.face.bold || bold_ > 0;
    style.face.italic = base_.face.italic || italic_ > 0;
    style.face.underline = base_.face.underline || underline_ > 0;
    if (!colors_.empty()) {
      style.color = colors_.back();
      style.ownColor = true;
    }
    if (!sizes_.empty()) style.size = sizes_.back();
    if (!links_.empty()) style.link = links_.back();
    return style;
  }

  // False when the tag is not markup (it is then shown as text).
  bool Apply(const Tag& tag) {
    const std::string& n = tag.name;
    if (!tag.hasValue) {
      // HTML's emphasis, as the clean-up of a post leaves it, reads as the labels' own.
      if (n == "b" || n == "strong") return ++bold_, true;
      if (n == "i" || n == "em") return ++italic_, true;
      if (n == "u") return ++underline_, true;
      // A closing tag with nothing open gives false, so it is shown as text and the count never
      // drops below zero.
      if (n == "/b" || n == "/strong") return bold_ > 0 && (--bold_, true);
      if (n == "/i" || n == "/em") return italic_ > 0 && (--italic_, true);
      if (n == "/u") return underline_ > 0 && (--underline_, true);
      if (n == "/color") return Pop(colors_);
      if (n == "/size") return Pop(sizes_);
      if (n == "/link") return Pop(links_);
      return false;
    }
    if (n == "color") {
      Color color;
      if (!ParseColor(tag.value, color)) return false;
      colors_.push_back(color);
      return true;
    }
    if (n == "size") {
      // Measured from the size in force, so nested relative tags add up: base 40 with two nested
      // +10 tags reaches 60 at unitScale 1.
      const auto size = ParseSize(tag.value, base_.size, Current().size, unitScale_);
      if (!size) return false;
      sizes_.push_back(*size);
      return true;
    }
    if (n == "link") {
      links_.push_back(tag.value);
      return true;
    }
    return false;
  }

 private:
  template <typename T>
  static bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  RunStyle base_;
  float unitScale_ = 1;
  // Counts only what tags opened. The base style is kept apart, so no closing tag can turn off a
  // bold base.
  int bold_ = 0;
  int italic_ = 0;
  int underline_ = 0;
  std::vector<Color> colors_;
  std::vector<float> sizes_;
  std::vector<std::string> links_;
};

void AppendAsIs(std::vector<TextRun>& runs, std::string_view text, const RunStyle& style) {
  if (text.empty()) return;
  // Text goes on in the last run when the style is equal, so a tag pair with nothing inside, or a
  // tag shown as text, does not split a run.
  if (!runs.empty() && runs.back().style == style) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back({std::string(text), style});
}

// Text between tags: its character references become the characters they name.
void Append(std::vector<TextRun>& runs, std::string_view text, const RunStyle& style) {
  if (text.find('&') == std::string_view::npos) return AppendAsIs(runs, text, style);
  AppendAsIs(runs, DecodeHtmlEntities(text), style);
}

}  // namespace

// Accepts a name in any case, or '#' with 3, 4, 6 or 8 hex digits. On failure the caller's colour
// is left untouched.
bool ParseColor(std::string_view text, Color& color) {
  if (text.empty()) return false;
  if (text.front() != '#') {
    const std::string name = AsciiLower(text);
    for (const auto& named : kNamedColors) {
      if (named.name == name) {
        color = FromRgba(named.rgba);
        return true;
      }
    }
    return false;
  }
  const std::string_view digits = text.substr(1);
  if (!std::ranges::all_of(digits, [](char c) { return HexDigitValue(c) >= 0; })) return false;
  std::uint32_t rgba = 0;
  switch (digits.size()) {
    case 3:
    case 4:  // one digit per channel, doubled
      // Times 17 doubles a hex digit: F is 15 and becomes 255, 8 becomes 136 (88 in hex), so #F80
      // reads as #FF8800. Without a fourth digit the colour is opaque.
      for (char c : digits) rgba = (rgba << 8) | static_cast<std::uint32_t>(HexDigitValue(c) * 17);
      if (digits.size() == 3) rgba = (rgba << 8) | 0xFF;
      break;
    case 6:
    case 8:
      for (char c : digits) rgba = (rgba << 4) | static_cast<std::uint32_t>(HexDigitValue(c));
      if (digits.size() == 6) rgba = (rgba << 8) | 0xFF;
      break;
    default:
      return false;
  }
  color = FromRgba(rgba);
  return true;
}

std::vector<TextRun> ParseRichText(std::string_view text, const RunStyle& base, float unitScale) {
  std::vector<TextRun> runs;
  StyleStack styles(base, unitScale > 0 ? unitScale : 1);
  // Everything before plainStart is already in runs; `at` searches ahead of it for the next tag.
  std::size_t plainStart = 0;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string_view::npos) {
    // Two more than the limit: a closing quote may sit at index kMaxTagLength, with its '>' right
    // after.
    const auto tag = ReadTag(text.substr(at, kMaxTagLength + 2));
    if (!tag) {
      // plainStart stays put, so this '<' goes out with the text around it.
      ++at;
      continue;
    }
    // Must come before Apply: this text still belongs to the style in force before the tag.
    Append(runs, text.substr(plainStart, at - plainStart), styles.Current());
    if (tag->name == "br" && !tag->hasValue) {
      AppendAsIs(runs, "\n", styles.Current());
    } else if (!styles.Apply(*tag)) {
      AppendAsIs(runs, text.substr(at, tag->length), styles.Current());
    }
    at += tag->length;
    plainStart = at;
  }
  // The tail after the last tag; tags still open here need no closing and end with the text.
  Append(runs, text.substr(plainStart), styles.Current());
  return runs;
}

std::vector<TextRun> PlainRuns(std::string_view text, const RunStyle& base) {
  std::vector<TextRun> runs;
  // Neither tags nor character references are read, and empty text gives no runs.
  AppendAsIs(runs, text, base);
  return runs;
}

std::string RichTextShownText(std::string_view text) {
  std::string shown;
  // Uses the full parser, so tags that took effect vanish, rejected ones remain and a line-break
  // tag counts as a newline.
  for (const TextRun& run : ParseRichText(text, {})) shown += run.text;
  return shown;
}

}  // namespace pelko
