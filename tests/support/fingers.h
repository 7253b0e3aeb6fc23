#pragma once
// Fingers on the touch screen, frame by frame: finger events go through a TouchTracker
// into the input state, and each call steps the engine one frame.
//
//   Fingers fingers(engine);
//   fingers.Down({100, 100});
//   fingers.MoveTo({130, 100});
//   fingers.Up();

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/touch_tracker.h"

namespace pelko::testing {

class Fingers {
 public:
  explicit Fingers(Engine& engine) : engine_(engine) { InputFeed::Reset(); }
  ~Fingers() { InputFeed::Reset(); }
  Fingers(const Fingers&) = delete;
  Fingers& operator=(const Fingers&) = delete;

  void Step() {
    InputFeed::SetTouches(tracker_.Frame());
    engine_.Step(Engine::kDefaultStep);
    InputFeed::EndFrame();
  }
  void Down(Vec2 at, int finger = 0) {
    at_ = at;
    tracker_.Down(finger, at);
    Step();
  }
  void MoveTo(Vec2 at, int finger = 0) {
    at_ = at;
    tracker_.Move(finger, at);
    Step();
  }
  // The lift's frame; then the touches are cleared, as a host does on the next frame.
  void Up(int finger = 0) {
    tracker_.Up(finger, at_);
    Step();
    InputFeed::SetTouches(tracker_.Frame());
  }
  // Down at `from`, to `to` in `steps` equal moves, lifted there.
  void Swipe(Vec2 from, Vec2 to, int steps = 1) {
    Down(from);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      MoveTo(from + (to - from) * t);
    }
    Up();
  }

  [[nodiscard]] TouchTracker& tracker() { return tracker_; }

 private:
  Engine& engine_;
  TouchTracker tracker_;
  Vec2 at_;
};

}  // namespace pelko::testing
