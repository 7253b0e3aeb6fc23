/*
 * Rescales an object's sizes in place by the ratio of the present text scale to the one already
 * applied, so calling it again at the same scale changes nothing.
 */
#include "ui/grow_with_text_size.h"

#include "platform/engine/game_object.h"
#include "platform/widgets/layout_element.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/theme.h"

namespace pelko {

void GrowWithTextSize::Apply() {
  const float scale = ThemeScope::TextScaleAt(gameObject());
  if (scale == grownBy || grownBy <= 0) return;
  // Going from 1.2 to 1.4 gives a factor of about 1.167, so a height of 120 becomes 140.
  const float factor = scale / grownBy;
  grownBy = scale;
  if (auto* rect = dynamic_cast<RectTransform*>(&transform())) {
    if (height) rect->sizeDelta.y *= factor;
    if (offset) rect->anchoredPosition.y *= factor;
  }
  if (!height) return;
  if (auto* element = gameObject().GetComponent<LayoutElement>()) {
    if (element->preferredHeight > 0) element->preferredHeight *= factor;
    if (element->minHeight > 0) element->minHeight *= factor;
  }
}

}  // namespace pelko
