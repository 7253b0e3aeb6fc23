/*
 * Answers a label's measure request by passing its fields to MeasureRenderedText, with the font
 * style turned into the separate bold and italic flags of a TextFace.
 */
#include "platform/screen/font_text_measurer.h"

#include "platform/screen/text_layout.h"

namespace pelko {

TextFace FaceOf(FontStyle style) {
  return {.bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic,
          .italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic};
}

Vec2 MeasureWithFonts(const TextMeasureRequest& request) {
  return MeasureRenderedText(request.text, request.fontSize, FaceOf(request.style),
                             request.richText, request.wrapWidth, request.lineSpacing);
}

}  // namespace pelko
