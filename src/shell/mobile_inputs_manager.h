#pragma once
// Classifies finger movements on the screen as swipes up, down, left or right. Each frame
// the manager reads the raw touches: a finger that goes down sets the reference position,
// and a move (or the release) that has travelled more than `minDistanceForSwipe` pixels from
// the reference on either axis is a swipe. The larger axis decides (a tie is horizontal),
// listeners of OnSwipe hear it, the reference moves to where the finger is, and further
// swipes are dropped for `waitForDetectSwipeTime` seconds. A slow drag adds up: positions
// persist between frames until the distance is passed.
//
//   MobileInputsManager::OnSwipe.Add([](const SwipeData& swipe) {
//     if (swipe.Direction == SwipeDirection::Left) NextPage();
//   });
//
// Frame-loop thread only; OnSwipe is a class-wide list that outlives any manager.

#include <boost/describe.hpp>
#include <cstdint>

#include "platform/engine/callback_list.h"
#include "platform/engine/math.h"
#include "shell/manager_singleton.h"

namespace pelko {

enum class SwipeDirection : std::int32_t { Unknown = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
BOOST_DESCRIBE_ENUM(SwipeDirection, Unknown, Up, Down, Left, Right)

struct SwipeData {
  Vec2 StartPosition;
  Vec2 EndPosition;
  SwipeDirection Direction = SwipeDirection::Unknown;
};

// Kept for scenes that name it; the manager never invokes it.
using SwipeCallback = CallbackList<>;

class MobileInputsManager : public Manager<MobileInputsManager> {
 public:
  bool useDebug = false;
  SwipeCallback OnSwipeCallback;
  bool detectSwipeOnlyAfterRelease = false;
  float minDistanceForSwipe = 20;
  SwipeDirection lastSwipeDirection = SwipeDirection::Unknown;
  SwipeDirection currentSwipeDirection = SwipeDirection::Unknown;
  float waitForDetectSwipeTime = 0.5f;

  // Starts with one do-nothing entry, so it is never empty.
  static CallbackList<const SwipeData&>& OnSwipe();

  [[nodiscard]] SwipeDirection GetLastSwipeDirection() const { return lastSwipeDirection; }
  [[nodiscard]] SwipeDirection GetCurrentSwipeDirection() const { return currentSwipeDirection; }
  [[nodiscard]] bool waitingForDetectSwipe() const { return waitForDetectSwipe_; }

  void CheckTouches();
  void DetectSwipe();
  void SendSwipe(SwipeDirection direction);
  [[nodiscard]] bool IsVerticalSwipe() const;
  [[nodiscard]] bool SwipeDistanceCheckMet() const;
  [[nodiscard]] float VerticalMovementDistance() const;
  [[nodiscard]] float HorizontalMovementDistance() const;
  Routine WaitForDetectSwipe();

  BOOST_DESCRIBE_CLASS(MobileInputsManager, (),
                       (dontDestroyOnLoad, useDebug, detectSwipeOnlyAfterRelease,
                        minDistanceForSwipe, waitForDetectSwipeTime),
                       (), ())

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Vec2 fingerDownPosition_;  // the latest touch position
  Vec2 fingerUpPosition_;    // the gesture's reference position
  bool waitForDetectSwipe_ = false;
  RoutineHandle pause_;
};

}  // namespace pelko
