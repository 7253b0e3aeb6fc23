/*
 * Measures text through one shared slot that may hold an installed measurer. MeasureText passes
 * the request to it, or works out an arithmetic estimate while the slot is empty. SetTextMeasurer
 * overwrites the slot; the scoped form swaps its measurer in and moves the former one back when
 * destroyed, so nested scopes must end in reverse order of creation.
 */
#include "platform/widgets/text_measurer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/screen/rich_text.h"
#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
TextMeasurer& Installed() {
  static TextMeasurer measurer;
  return measurer;
}

}  // namespace

std::string StripRichTextTags(std::string_view text) {
  return RichTextShownText(text);
}

void SetTextMeasurer(TextMeasurer measurer) {
  Installed() = std::move(measurer);
}

ScopedTextMeasurer::ScopedTextMeasurer(TextMeasurer measurer)
    : replaced_(std::exchange(Installed(), std::move(measurer))) {}

ScopedTextMeasurer::~ScopedTextMeasurer() {
  Installed() = std::move(replaced_);
}

Vec2 MeasureText(const TextMeasureRequest& request) {
  if (const TextMeasurer& measurer = Installed()) return measurer(request);
  return EstimateTextSize(request);
}

// With fontSize 40 and lineSpacing 1, "Hola" is 4 × 20 = 80 wide and 48 high.
Vec2 EstimateTextSize(const TextMeasureRequest& request) {
  const std::string plain =
      request.richText ? StripRichTextTags(request.text) : std::string(request.text);
  const float charWidth = 0.5f * request.fontSize;
  const float lineHeight = 1.2f * request.fontSize * request.lineSpacing;
  float widest = 0;
  int lines = 0;
  std::size_t start = 0;
  // `<=` gives an empty text one line and counts the empty line after a final break: "a\n" makes
  // two.
  while (start <= plain.size()) {
    auto end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    // Greedy word wrap of one paragraph, counted in characters.
    const auto words = std::string_view(plain).substr(start, end - start);
    float lineWidth = 0;
    ++lines;
    std::size_t w = 0;
    while (w < words.size()) {
      auto space = words.find(' ', w);
      if (space == std::string_view::npos) space = words.size();
      const float wordWidth =
          charWidth * static_cast<float>(Utf8Length(words.substr(w, space - w)));
      const float withSpace = lineWidth > 0 ? lineWidth + charWidth + wordWidth : wordWidth;
      // A word wider than wrapWidth is not split: lineWidth > 0 keeps it from leaving an empty
      // line before it.
      if (request.wrapWidth > 0 && lineWidth > 0 && withSpace > request.wrapWidth) {
        widest = std::max(widest, lineWidth);
        ++lines;
        lineWidth = wordWidth;
      } else {
        lineWidth = withSpace;
      }
      w = space + 1;
    }
    widest = std::max(widest, lineWidth);
    start = end + 1;
  }
  return {widest, lineHeight * static_cast<float>(lines)};
}

}  // namespace pelko
