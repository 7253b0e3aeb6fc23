/*
 * Folds the sizes reported by an object's active layout elements into one min, preferred and
 * flexible size per axis. GetSizes does the walk and each single getter repeats it, so callers
 * needing several sizes should use GetSizes.
 */
#include "platform/widgets/layout_element.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {
// One property folded over the elements: the highest priority with a value set wins, ties
// take the largest.
struct Folded {
  float value;
  int priority = -1000000;
  void Add(float candidate, int candidatePriority) {
    // Unset sizes are skipped before priorities are compared, so a LayoutElement that sets only
    // minWidth leaves a label's preferred width in force.
    if (candidate < 0) return;
    // A higher priority replaces even a larger value: 50 at priority 0, then 30 at 1, gives 30.
    if (candidatePriority > priority) {
      value = candidate;
      priority = candidatePriority;
    } else if (candidatePriority == priority) {
      value = std::max(value, candidate);
    }
  }
};
}  // namespace

LayoutSizes LayoutUtility::GetSizes(const RectTransform& rect, int axis) {
  Folded min{0}, preferred{0}, flexible{0};
  for (const auto& component : rect.gameObject().components()) {
    auto* element = dynamic_cast<ILayoutElement*>(component.get());
    if (!element || !component->isActiveAndEnabled()) continue;
    const int priority = element->LayoutPriority();
    min.Add(element->MinSize(axis), priority);
    preferred.Add(element->PreferredSize(axis), priority);
    flexible.Add(element->FlexibleSize(axis), priority);
  }
  // The two may come from different components: min 120 with preferred 80 gives preferred 120.
  return {min.value, std::max(min.value, preferred.value), flexible.value};
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).min;
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return GetSizes(rect, axis).flexible;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const auto* element = rect.gameObject().GetComponent<LayoutElement>();
  return element && element->isActiveAndEnabled() && element->ignoreLayout;
}

}  // namespace pelko
