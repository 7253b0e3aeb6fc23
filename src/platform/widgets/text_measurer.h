#pragma once
// How big a text is when drawn: the labels' preferred sizes come from here. The screen
// installs a measurer backed by its fonts; until then (and in headless runs without the
// screen) an estimate stands in: every character 0.5 × fontSize wide, lines
// lineSpacing × 1.2 × fontSize high, rich-text tags take no room, wrapping at spaces.
//
//   SetTextMeasurer([&fonts](const TextMeasureRequest& r) { return fonts.Measure(r); });
//   Vec2 size = MeasureText({.text = "Hola", .fontSize = 40});

#include <boost/describe.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace pelko {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
BOOST_DESCRIBE_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

struct TextMeasureRequest {
  std::string_view text;  // UTF-8
  float fontSize = 14;
  FontStyle style = FontStyle::Normal;
  bool richText = false;  // tags such as <b> and <color=#fff> are markup, not characters
  float wrapWidth = 0;    // > 0: break lines to fit this width
  float lineSpacing = 1;
  std::string_view font{};  // empty: the default font
};

using TextMeasurer = std::function<Vec2(const TextMeasureRequest&)>;

// An empty function restores the estimate.
void SetTextMeasurer(TextMeasurer measurer);

// Installs a measurer for as long as it lives, then puts back the one it replaced: what a
// screen or a test changes does not outlive it.
//
//   { ScopedTextMeasurer fonts(&MeasureWithFonts); ... }  // the estimate again after it
class ScopedTextMeasurer {
 public:
  explicit ScopedTextMeasurer(TextMeasurer measurer);
  ~ScopedTextMeasurer();
  ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
  ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

 private:
  TextMeasurer replaced_;
};

[[nodiscard]] Vec2 MeasureText(const TextMeasureRequest& request);
[[nodiscard]] Vec2 EstimateTextSize(const TextMeasureRequest& request);

// The text a rich text shows (the labels' own parser: tags gone, <br> a line break,
// character references decoded; a '<' that does not open a tag stays).
[[nodiscard]] std::string StripRichTextTags(std::string_view text);

}  // namespace pelko
