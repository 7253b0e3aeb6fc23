#pragma once
// Turns finger events (down, move, up — from the window's touch screen or a tour) into the
// touches of each frame, as a phone reports them: a finger is Began in the frame it went
// down, then Moved or Stationary, then Ended in the frame it lifted, and gone after that.
// A finger that goes down and up between two frames is still seen: Began in one frame,
// Ended in the next. Positions are screen pixels, origin bottom-left.
//
//   tracker.Down(0, {540, 960});
//   InputFeed::SetTouches(tracker.Frame());   // once per frame, before the engine steps
//   tracker.Move(0, {600, 960});
//   tracker.Up(0, {600, 960});
//
// Frame-loop thread only.

#include <vector>

#include "platform/input/input.h"

namespace pelko {

class TouchTracker {
 public:
  void Down(int fingerId, Vec2 position);
  void Move(int fingerId, Vec2 position);
  void Up(int fingerId, Vec2 position);
  // The system took the finger away (a gesture it claimed): Canceled, then gone.
  void Cancel(int fingerId);

  // The touches of this frame, in the order the fingers went down.
  [[nodiscard]] std::vector<Touch> Frame();
  [[nodiscard]] bool empty() const { return fingers_.empty(); }

 private:
  struct Finger {
    int id = 0;
    Vec2 position;
    Vec2 reported;  // where the last frame saw it
    bool reportedOnce = false;
    bool lifted = false;
    bool canceled = false;
  };
  Finger* Find(int fingerId);

  std::vector<Finger> fingers_;
};

}  // namespace pelko
