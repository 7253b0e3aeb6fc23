#include "platform/widgets/layout_element.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {
template <typename Read>
float Fold(const RectTransform& rect, float fallback, Read read) {
  float best = fallback;
  int bestPriority = -1000000;
  for (const auto& component : rect.gameObject().components()) {
    auto* element = dynamic_cast<ILayoutElement*>(component.get());
    if (!element || !component->isActiveAndEnabled()) continue;
    const float value = read(*element);
    if (value < 0) continue;
    const int priority = element->LayoutPriority();
    if (priority > bestPriority) {
      best = value;
      bestPriority = priority;
    } else if (priority == bestPriority) {
      best = std::max(best, value);
    }
  }
  return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return Fold(rect, 0, [axis](const ILayoutElement& e) { return e.MinSize(axis); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred =
      Fold(rect, 0, [axis](const ILayoutElement& e) { return e.PreferredSize(axis); });
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return Fold(rect, 0, [axis](const ILayoutElement& e) { return e.FlexibleSize(axis); });
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const auto* element = rect.gameObject().GetComponent<LayoutElement>();
  return element && element->isActiveAndEnabled() && element->ignoreLayout;
}

}  // namespace pelko
