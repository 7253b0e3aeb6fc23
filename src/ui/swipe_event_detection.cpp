/*
 * Stores the pointer delta of each drag event over the one before, then compares the last one with
 * the threshold when the drag ends. Clicks take a separate path and never look at the stored
 * delta.
 */
#include "ui/swipe_event_detection.h"

#include <cmath>

#include "platform/engine/log.h"

namespace pelko {

void SwipeEventDetection::DebugLog(const char* text) const {
  if (useDebug) Log::Info("{}", text);
}

void SwipeEventDetection::OnBeginDrag(PointerEventData& data) {
  dragBegin = data.delta;
  DebugLog("OnBeginDrag");
}

void SwipeEventDetection::OnDrag(PointerEventData& data) {
  drag = data.delta;
}

void SwipeEventDetection::OnEndDrag(PointerEventData&) {
  CheckSwipeDirection();
  DebugLog("OnEndDrag");
}

void SwipeEventDetection::OnPointerClick(PointerEventData&) {
  onPointerClick.Invoke();
  DebugLog("OnPointerClick");
}

bool SwipeEventDetection::IsHorizontal() const {
  return std::abs(drag.x) > std::abs(drag.y);
}

bool SwipeEventDetection::IsVertical() const {
  return std::abs(drag.y) > std::abs(drag.x);
}

void SwipeEventDetection::CheckSwipeDirection() {
  // Both axis tests are strict, so equal components pass neither. With a threshold of 5, a delta
  // of (-8, 3) is horizontal and fires onSwipeLeft, while (4, 1) fires nothing.
  if (IsHorizontal()) {
    if (drag.x >= dragThreshold) {
      onSwipeRight.Invoke();
      DebugLog("SwipeRight");
    } else if (drag.x <= -dragThreshold) {
      onSwipeLeft.Invoke();
      DebugLog("SwipeLeft");
    }
  }
  if (IsVertical()) {
    // Positive y counts as upwards: a delta of (1, 6) fires onSwipeTop.
    if (drag.y >= dragThreshold) {
      onSwipeTop.Invoke();
      DebugLog("SwipeUp");
    } else if (drag.y <= -dragThreshold) {
      onSwipeDown.Invoke();
      DebugLog("SwipeDown");
    }
  }
}

}  // namespace pelko
