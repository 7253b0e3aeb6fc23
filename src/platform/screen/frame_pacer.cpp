/*
 * Tick stamps each frame's start in last_, and Pace sleeps until a fixed time after that stamp, so
 * work done in between shortens the sleep.
 */
#include "platform/screen/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace pelko {

float FramePacer::ClampDelta(float seconds) {
  // The negated test also catches NaN, so the delta stays above zero.
  if (!(seconds > 0)) return 1e-4f;
  return std::min(seconds, kMaxDelta);
}

float FramePacer::Tick() {
  const ClockType::time_point now = ClockType::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return kTargetSeconds;
  }
  const float seconds = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return ClampDelta(seconds);
}

void FramePacer::Pace(bool displayPaces) const {
  if (displayPaces || !started_) return;
  const auto due = last_ + std::chrono::duration_cast<ClockType::duration>(
                               std::chrono::duration<float>(kTargetSeconds));
  std::this_thread::sleep_until(due);
}

}  // namespace pelko
