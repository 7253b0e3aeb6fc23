#pragma once
// Reading screen captures in tests: a pixel addressed from the bottom-left corner like the
// widgets' screen, and one frame's capture of a display.

#include <ostream>

#include "platform/engine/engine.h"
#include "platform/screen/screen_display.h"

namespace pelko::testing {

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline Rgb At(const Texture& shot, int x, int yUp) {
  const int y = shot.height() - 1 - yUp;
  const auto* p = &shot.pixels()[(static_cast<std::size_t>(y) * shot.width() + x) * 3];
  return {p[0], p[1], p[2]};
}

inline TexturePtr FrameShot(Engine& engine, ScreenDisplay& display) {
  TexturePtr shot;
  display.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  engine.Step(Engine::kDefaultStep);
  return shot;
}

}  // namespace pelko::testing
