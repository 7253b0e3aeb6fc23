#pragma once
// The frame clock. `time` and `deltaTime` follow `timeScale`; the unscaled values do not.
// Within a frame every reading is the same; the clock advances after the frame ends.

#include <cstdint>

namespace pelko {

struct Clock {
  double time = 0;          // scaled seconds since start, at the start of this frame
  double unscaledTime = 0;  // unscaled seconds since start
  double realtimeSinceStartup = 0;
  float deltaTime = 0;  // scaled duration of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  std::int64_t frameCount = 0;  // frames completed before this one
  bool inFrame = false;         // a frame is running (false between Engine::Step calls)

  // The frame that work begun now belongs to: between frames, the one just completed.
  [[nodiscard]] std::int64_t CurrentFrame() const { return inFrame ? frameCount : frameCount - 1; }
};

// Reads the clock of the current engine, as game code expects.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static std::int64_t frameCount();
};

}  // namespace pelko
