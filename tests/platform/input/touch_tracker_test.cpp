/*
 * Drives a TouchTracker with Down, Move, Up and Cancel calls and checks the touches that Frame()
 * then reports, first directly and then passed through InputFeed into the polled Input state.
 * Frame() is the step that moves a finger from one phase to the next, so how often it is called,
 * and when, is part of what is tested. InputFeed is static and shared between tests, so the test
 * that uses it resets it at both ends.
 */
#include "platform/input/touch_tracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelko {
namespace {

std::vector<TouchPhase> Phases(const std::vector<Touch>& touches) {
  std::vector<TouchPhase> phases;
  for (const Touch& t : touches) phases.push_back(t.phase);
  return phases;
}

TEST(TouchTracker, AFingerBeginsMovesOrHoldsEndsOnceAndIsGone) {
  TouchTracker tracker;
  tracker.Down(4, {10, 10});
  EXPECT_EQ(Phases(tracker.Frame()), std::vector<TouchPhase>{TouchPhase::Began});
  EXPECT_EQ(Phases(tracker.Frame()), std::vector<TouchPhase>{TouchPhase::Stationary});
  tracker.Move(4, {30, 15});
  const std::vector<Touch> moved = tracker.Frame();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].phase, TouchPhase::Moved);
  EXPECT_EQ(moved[0].fingerId, 4);
  // The delta is measured from the position of the previous frame: (30, 15) less (10, 10).
  EXPECT_EQ(moved[0].deltaPosition, (Vec2{20, 5}));
  // The lift carries its own position, which no Move announced; the Ended touch must report 32,
  // not the earlier 30.
  tracker.Up(4, {32, 15});
  const std::vector<Touch> ended = tracker.Frame();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].phase, TouchPhase::Ended);
  EXPECT_EQ(ended[0].position, (Vec2{32, 15}));
  EXPECT_TRUE(tracker.Frame().empty());
  EXPECT_TRUE(tracker.empty());
}

TEST(TouchTracker, ATapBetweenTwoFramesStillBeginsAndThenEnds) {
  TouchTracker tracker;
  tracker.Down(0, {5, 5});
  tracker.Up(0, {5, 5});
  // Both events arrive before the first Frame(), which reports only Began. The lift is held back
  // one frame, so code that polls once per frame sees both.
  EXPECT_EQ(Phases(tracker.Frame()), std::vector<TouchPhase>{TouchPhase::Began});
  EXPECT_EQ(Phases(tracker.Frame()), std::vector<TouchPhase>{TouchPhase::Ended});
  EXPECT_TRUE(tracker.Frame().empty());
}

TEST(TouchTracker, TwoFingersKeepTheirOrderAndPhasesOfTheirOwn) {
  TouchTracker tracker;
  tracker.Down(1, {0, 0});
  (void)tracker.Frame();
  tracker.Down(2, {100, 0});
  tracker.Move(1, {0, 10});
  EXPECT_EQ(Phases(tracker.Frame()),
            (std::vector<TouchPhase>{TouchPhase::Moved, TouchPhase::Began}));
  tracker.Cancel(1);
  EXPECT_EQ(Phases(tracker.Frame()),
            (std::vector<TouchPhase>{TouchPhase::Canceled, TouchPhase::Stationary}));
  // The cancelled finger was reported once in the frame before and is now gone, while finger 2
  // stays.
  const std::vector<Touch> left = tracker.Frame();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].fingerId, 2);
}

TEST(TouchInput, TheFirstFingerPlaysMouseButtonZeroAtItsPosition) {
  InputFeed::Reset();
  TouchTracker tracker;
  tracker.Down(0, {200, 300});
  InputFeed::SetTouches(tracker.Frame());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{200, 300}));
  InputFeed::EndFrame();
  tracker.Up(0, {210, 300});
  InputFeed::SetTouches(tracker.Frame());
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  InputFeed::EndFrame();
  // A finger that vanishes without a lift still lets go of the button.
  tracker.Down(0, {1, 1});
  InputFeed::SetTouches(tracker.Frame());
  // Finger 0 is simply missing from this list, with no Ended touch, and the button must not stay
  // held.
  InputFeed::SetTouches({});
  EXPECT_FALSE(Input::GetMouseButton(0));
  InputFeed::Reset();
}

}  // namespace
}  // namespace pelko
