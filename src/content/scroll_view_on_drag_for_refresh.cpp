/*
 * Watches a scroll view's movement and turns a long enough pull into one refresh request. Each
 * value change goes through CheckRequestRefresh, which fires the event, starts the return to rest
 * and updates the indicator. The canRequestRefresh flag links the two halves: a request clears it
 * and ResetDragPosition sets it again at its end.
 */
#include "content/scroll_view_on_drag_for_refresh.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

void ScrollViewOnDragForRefresh::Start() {
  if (ScrollRect* scroll = thisScrollRect.Get()) {
    scroll->onValueChanged.AddListener(this, &ScrollViewOnDragForRefresh::CheckRequestRefresh);
  }
  if (GameObject* indicator = dragForRefreshIconImage.Get()) indicator->SetActive(false);
}

RectTransform* ScrollViewOnDragForRefresh::Content() const {
  if (RectTransform* content = thisContent.Get()) return content;
  ScrollRect* scroll = thisScrollRect.Get();
  return scroll != nullptr ? scroll->content.Get() : nullptr;
}

void ScrollViewOnDragForRefresh::CheckRequestRefresh(Vec2 dragValue) {
  ScrollRect* scroll = thisScrollRect.Get();
  RectTransform* content = Content();
  if (scroll == nullptr || content == nullptr || !scroll->gameObject().activeInHierarchy()) {
    return;
  }
  currentDragValue = dragValue;
  currentPositionValue = content->anchoredPosition;

  const bool vertical = currentOrientationDragForRefresh == OrientationDragForRefresh::Vertical;
  if (canRequestRefresh) {
    const bool pulledFarEnough = vertical ? currentPositionValue.y < kVerticalRequestY
                                          : currentDragValue.x < kHorizontalRequestX;
    if (pulledFarEnough) {
      // Cleared before the event fires, so further value changes during the handlers or the return
      // cannot request again.
      canRequestRefresh = false;
      if (OnRequestRefresh.HasPersistentEntries()) OnRequestRefresh.Invoke();
      // Stops an earlier return first, so two never move the content at once.
      StopRoutine(returnToRest_);
      returnToRest_ = StartRoutine(ResetDragPosition());
      Log::Info("Request Success!");
    }
  }
  if (vertical) FollowWithIndicator(currentPositionValue.y);
}

void ScrollViewOnDragForRefresh::FollowWithIndicator(float contentY) {
  GameObject* indicator = dragForRefreshIconImage.Get();
  if (indicator == nullptr) return;
  if (contentY < kIndicatorShowY) {
    indicator->SetActive(true);
    if (auto* group = indicator->GetComponent<CanvasGroup>()) {
      // The sign flip makes the divisor positive: at y = -200 the alpha is 200 / 400 = 0.5.
      group->alpha = std::abs(contentY) / -kVerticalRequestY;
    }
  } else if (indicator->activeSelf()) {
    indicator->SetActive(false);
  }
}

Routine ScrollViewOnDragForRefresh::ResetDragPosition() {
  const bool known = currentOrientationDragForRefresh == OrientationDragForRefresh::Vertical ||
                     currentOrientationDragForRefresh == OrientationDragForRefresh::Horizontal;
  if (known) {
    // Each frame closes a growing share of what is left: quick at first, then slower.
    for (float t = 0; t < kReturnSeconds; t += Time::deltaTime()) {
      // Looked up anew each frame, as the content may go away between frames. The cap keeps the
      // factor from turning negative once t passes 1; at t = 0.5 the remaining offset is halved.
      if (RectTransform* content = Content()) {
        content->anchoredPosition = content->anchoredPosition * (1 - std::min(t, 1.0f));
      }
      co_await NextFrame();
    }
  }
  // Also reached at once for an unknown orientation, so pulling is never left disarmed.
  canRequestRefresh = true;
}

}  // namespace pelko
