#pragma once
// The real-time frame driver of the window build: measures each frame's duration for the
// engine's delta (clamped, so a stall such as a dragged window does not make the clock
// jump), and, when the display does not pace frames itself (no vsync), sleeps out the rest
// of each frame to hold about 60 frames a second.
//
//   FramePacer pacer;
//   while (running) { engine.Step(pacer.Tick()); present(); pacer.Pace(window.vsync()); }

#include <chrono>

namespace pelko {

class FramePacer {
 public:
  static constexpr float kTargetSeconds = 1.0f / 60.0f;
  static constexpr float kMaxDelta = 0.1f;

  // Seconds since the previous Tick (the target duration on the first call), clamped to
  // (0, kMaxDelta].
  [[nodiscard]] float Tick();
  // Sleeps until kTargetSeconds after the last Tick unless `displayPaces`.
  void Pace(bool displayPaces) const;

  // The clamp on its own, for tests.
  [[nodiscard]] static float ClampDelta(float seconds);

 private:
  using ClockType = std::chrono::steady_clock;
  ClockType::time_point last_{};
  bool started_ = false;
};

}  // namespace pelko
