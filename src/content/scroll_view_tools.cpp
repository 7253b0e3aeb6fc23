/*
 * Resets a scroll view's position on each enable, using the ScrollRect that Awake looks up on the
 * same object when none was set.
 */
#include "content/scroll_view_tools.h"

#include "platform/widgets/scroll_rect.h"

namespace pelko {

void ScrollViewTools::Awake() {
  if (!thisScrollRect.Get()) thisScrollRect = gameObject().GetComponent<ScrollRect>();
}

void ScrollViewTools::OnEnable() {
  Init();
}

void ScrollViewTools::Init() {
  ScrollRect* scroll = thisScrollRect.Get();
  // Without a ScrollRect there is nothing to reset.
  if (scroll == nullptr) return;
  if (resetPositionXOnEnable) scroll->SetHorizontalNormalizedPosition(1);
  if (resetPositionYOnEnable) scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace pelko
