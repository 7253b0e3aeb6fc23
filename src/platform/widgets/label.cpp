/*
 * Describes a label to the text measurer and reads its preferred sizes from the answer. Both sizes
 * go through MeasureRequest, so they share font, style and theme-scaled size.
 */
#include "platform/widgets/label.h"

#include "platform/widgets/rect_transform.h"
#include "platform/widgets/theme.h"

namespace pelko {

TextMeasureRequest Label::MeasureRequest(float wrapWidth) const {
  TextMeasureRequest request;
  request.text = text;
  request.fontSize = static_cast<float>(fontSize) * ThemeScope::TextScaleAt(gameObject());
  request.style = fontStyle;
  request.richText = richText;
  // 0 means no wrapping, so an Overflow label ignores the width.
  request.wrapWidth = horizontalOverflow == HorizontalOverflow::Wrap ? wrapWidth : 0;
  request.lineSpacing = lineSpacing;
  request.font = font;
  return request;
}

float Label::preferredWidth() const {
  return MeasureText(MeasureRequest(0)).x;
}

float Label::preferredHeight() const {
  const RectTransform* rect = rectTransform();
  // The width must already be laid out; without one the text is measured unwrapped.
  const float width = rect ? rect->size().x : 0;
  return MeasureText(MeasureRequest(width > 0 ? width : 0)).y;
}

float Label::PreferredSize(int axis) const {
  return axis == 0 ? preferredWidth() : preferredHeight();
}

}  // namespace pelko
