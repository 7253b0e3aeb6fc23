/*
 * Holds one entry per finger and turns the events since the last Frame into one touch each. Down,
 * Move, Up and Cancel just update the entries; Frame derives the phase by comparing with what it
 * reported before, then records the new position. It must run once per frame, since each call
 * advances that record.
 */
#include "platform/input/touch_tracker.h"

#include <algorithm>

namespace pelko {

// The pointer leads into fingers_, so adding or erasing a finger can invalidate it.
TouchTracker::Finger* TouchTracker::Find(int fingerId) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(),
                         [fingerId](const Finger& f) { return f.id == fingerId; });
  return it == fingers_.end() ? nullptr : &*it;
}

void TouchTracker::Down(int fingerId, Vec2 position) {
  // A finger id that comes down again before its lift was reported starts afresh.
  std::erase_if(fingers_, [fingerId](const Finger& f) { return f.id == fingerId; });
  fingers_.push_back({fingerId, position, position});
}

void TouchTracker::Move(int fingerId, Vec2 position) {
  if (Finger* finger = Find(fingerId); finger && !finger->lifted) finger->position = position;
}

void TouchTracker::Up(int fingerId, Vec2 position) {
  // The first lift or cancel wins; later events for this finger are ignored until a new Down.
  if (Finger* finger = Find(fingerId); finger && !finger->lifted) {
    finger->position = position;
    finger->lifted = true;
  }
}

void TouchTracker::Cancel(int fingerId) {
  if (Finger* finger = Find(fingerId); finger && !finger->lifted) {
    finger->lifted = true;
    finger->canceled = true;
  }
}

std::vector<Touch> TouchTracker::Frame() {
  std::vector<Touch> touches;
  touches.reserve(fingers_.size());
  for (Finger& finger : fingers_) {
    Touch touch;
    touch.fingerId = finger.id;
    touch.position = finger.position;
    // A new finger is Began even if already lifted. Down at x 10 and Up at x 40 before the first
    // Frame give Began at 40, then Ended with no movement.
    if (!finger.reportedOnce) {
      touch.phase = TouchPhase::Began;
    } else {
      touch.deltaPosition = finger.position - finger.reported;
      if (finger.lifted) {
        touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      } else {
        const bool moved = touch.deltaPosition.x != 0 || touch.deltaPosition.y != 0;
        touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
      }
    }
    touches.push_back(touch);
    finger.reported = finger.position;
    finger.reportedOnce = true;
  }
  // A lift is reported once, and only after the finger's Began was.
  std::erase_if(fingers_, [&touches](const Finger& f) {
    return f.lifted && std::any_of(touches.begin(), touches.end(), [&f](const Touch& t) {
             return t.fingerId == f.id &&
                    (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
           });
  });
  return touches;
}

}  // namespace pelko
