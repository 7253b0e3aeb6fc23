/*
 * Measures the frame rate in one endless routine: it samples the frame count and the real clock,
 * waits, then divides the two differences and formats the rounded result.
 */
#include "shell/mobile_fps.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/clock.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

namespace {

// Halves go to the even neighbour (2.5 → 2, 3.5 → 4).
long RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  long rounded = static_cast<long>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
  return rounded;
}

}  // namespace

Rect MobileFps::LabelRect() {
  return {static_cast<float>(Screen::width()) - 100, 10, 150, 20};
}

void MobileFps::Start() {
  StartRoutine(FPS());
}

Routine MobileFps::FPS() {
  for (;;) {
    const std::int64_t lastFrameCount = Time::frameCount();
    const double lastTime = Time::realtimeSinceStartup();
    co_await WaitForSeconds(frequency);
    // The wait can overrun `frequency`, so the measured time is the divisor: 61 frames in 1.02 s
    // give 59.8, shown as 60.
    const double timeSpan = Time::realtimeSinceStartup() - lastTime;
    const std::int64_t frames = Time::frameCount() - lastFrameCount;
    // A zero span would divide by zero; the old text stays instead.
    if (timeSpan > 0) {
      fps = fmt::format("FPS: {}", RoundHalfToEven(static_cast<double>(frames) / timeSpan));
    }
  }
}

}  // namespace pelko
