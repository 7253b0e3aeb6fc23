/*
 * Turns raw touches into swipe events, frame by frame. CheckTouches keeps two positions, the
 * reference and the latest, and DetectSwipe compares them on each axis. An accepted swipe goes
 * through SendSwipe, which tells the listeners and starts a timed pause, and then the reference
 * catches up with the finger.
 */
#include "shell/mobile_inputs_manager.h"

#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "shell/debug_log_manager.h"

namespace pelko {

namespace {

std::string NameOf(SwipeDirection direction) {
  return boost::describe::enum_to_string(direction, "Unknown");
}

}  // namespace

CallbackList<const SwipeData&>& MobileInputsManager::OnSwipe() {
  static CallbackList<const SwipeData&> list = [] {
    CallbackList<const SwipeData&> made;
    made.Add([](const SwipeData&) {});
    return made;
  }();
  return list;
}

void MobileInputsManager::Update() {
  CheckTouches();
}

// A pause cut short by hiding the manager must not block swipes for good.
void MobileInputsManager::OnDisable() {
  StopRoutine(pause_);
  waitForDetectSwipe_ = false;
}

void MobileInputsManager::CheckTouches() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch touch = Input::GetTouch(i);
    switch (touch.phase) {
      case TouchPhase::Began:
        // Equal positions make the distance zero, so travel left over from an earlier gesture
        // cannot count towards this one.
        fingerUpPosition_ = touch.position;
        fingerDownPosition_ = touch.position;
        break;
      case TouchPhase::Moved:
        // The reference then stays where the finger went down, and the release judges the net
        // movement of the whole gesture.
        if (detectSwipeOnlyAfterRelease) break;
        fingerDownPosition_ = touch.position;
        DetectSwipe();
        break;
      case TouchPhase::Ended:
        fingerDownPosition_ = touch.position;
        DetectSwipe();
        break;
      case TouchPhase::Stationary:
      case TouchPhase::Canceled:
        break;
    }
  }
}

void MobileInputsManager::DetectSwipe() {
  // During the pause this returns before the reference moves, so distance covered meanwhile still
  // counts once the pause ends.
  if (waitForDetectSwipe_ || !SwipeDistanceCheckMet()) return;
  SwipeDirection direction;
  // With the reference at (100, 100) and the finger at (130, 110), the distances are 30 across and
  // 10 up, so the swipe is Right.
  if (IsVerticalSwipe()) {
    direction =
        fingerDownPosition_.y - fingerUpPosition_.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
  } else {
    direction = fingerDownPosition_.x - fingerUpPosition_.x > 0 ? SwipeDirection::Right
                                                                : SwipeDirection::Left;
  }
  SendSwipe(direction);
  fingerUpPosition_ = fingerDownPosition_;
}

void MobileInputsManager::SendSwipe(SwipeDirection direction) {
  if (waitForDetectSwipe_) return;
  currentSwipeDirection = direction;
  if (useDebug && DebugLogManager::Instance.Get()) {
    LogToConsole("--- Swipe---");
    LogToConsole("Last Direction: " + NameOf(direction));
    LogToConsole("Current Direction: " + NameOf(direction));
  }
  OnSwipe().Invoke(SwipeData{fingerDownPosition_, fingerUpPosition_, direction});
  // Set after the listeners have run: inside a callback this field still holds the previous swipe,
  // while currentSwipeDirection already holds the new one.
  lastSwipeDirection = direction;
  // A listener may have hidden the manager; a routine cannot start then, and none is needed.
  if (gameObject().activeInHierarchy()) {
    // A listener may have sent a swipe of its own and begun a pause; two running at once would let
    // the older one end the block early.
    StopRoutine(pause_);
    pause_ = StartRoutine(WaitForDetectSwipe());
  }
}

Routine MobileInputsManager::WaitForDetectSwipe() {
  waitForDetectSwipe_ = true;
  co_await WaitForSeconds(waitForDetectSwipeTime);
  waitForDetectSwipe_ = false;
}

bool MobileInputsManager::IsVerticalSwipe() const {
  return VerticalMovementDistance() > HorizontalMovementDistance();
}

bool MobileInputsManager::SwipeDistanceCheckMet() const {
  // Each axis is tested alone and must exceed the limit: with a limit of 20, a move of 15 by 15 is
  // no swipe although its diagonal is about 21.
  return VerticalMovementDistance() > minDistanceForSwipe ||
         HorizontalMovementDistance() > minDistanceForSwipe;
}

float MobileInputsManager::VerticalMovementDistance() const {
  return std::abs(fingerDownPosition_.y - fingerUpPosition_.y);
}

float MobileInputsManager::HorizontalMovementDistance() const {
  return std::abs(fingerDownPosition_.x - fingerUpPosition_.x);
}

}  // namespace pelko
