#include "platform/widgets/text_measurer.h"

#include <algorithm>
#include <vector>

#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
TextMeasurer& Installed() {
  static TextMeasurer measurer;
  return measurer;
}

bool LooksLikeTag(std::string_view inside) {
  static constexpr std::string_view kTags[] = {
      "b", "i", "u", "s", "color", "size", "material", "quad", "sup", "sub", "mark", "br", "align"};
  if (!inside.empty() && inside.front() == '/') inside.remove_prefix(1);
  const auto end = inside.find_first_of("= ");
  const std::string_view name = inside.substr(0, end);
  return std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags);
}
}  // namespace

std::string StripRichTextTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const auto close = text.find('>', i + 1);
      if (close != std::string_view::npos && LooksLikeTag(text.substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

void SetTextMeasurer(TextMeasurer measurer) {
  Installed() = std::move(measurer);
}

Vec2 MeasureText(const TextMeasureRequest& request) {
  if (const TextMeasurer& measurer = Installed()) return measurer(request);
  return EstimateTextSize(request);
}

Vec2 EstimateTextSize(const TextMeasureRequest& request) {
  const std::string plain =
      request.richText ? StripRichTextTags(request.text) : std::string(request.text);
  const float charWidth = 0.5f * request.fontSize;
  const float lineHeight = 1.2f * request.fontSize * request.lineSpacing;
  float widest = 0;
  int lines = 0;
  std::size_t start = 0;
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
