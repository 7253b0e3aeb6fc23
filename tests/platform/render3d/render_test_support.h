#pragma once
// Small scenes for the 3D tests: a camera at the origin looking along +z, tagged main,
// and pixel reads of captures addressed from the top-left corner.

#include <cstdint>
#include <ostream>

#include "platform/engine/game_object.h"
#include "platform/media/texture.h"
#include "platform/render3d/camera.h"
#include "platform/render3d/mesh_renderer.h"
#include "platform/render3d/primitives.h"

namespace pelko::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
  friend std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

inline Rgb PixelOf(const Texture& shot, int x, int y) {
  const auto bytes = static_cast<std::size_t>(BytesPerPixel(shot.format()));
  const auto* p = &shot.pixels()[(static_cast<std::size_t>(y) * shot.width() + x) * bytes];
  return {p[0], p[1], p[2]};
}

// Within `tolerance` on each channel: drivers may round a little differently.
inline bool Near(Rgb a, Rgb b, int tolerance = 6) {
  const auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline Camera& MakeMainCamera(Color background = {0, 0, 0, 1}) {
  auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  camera.gameObject().tag = "MainCamera";
  camera.backgroundColor = background;
  return camera;
}

inline MeshRenderer& MakeShape(PrimitiveType type, const char* name, Vec3 position,
                               Color color = {1, 1, 1, 1}) {
  GameObject& object = GameObject::Create(name);
  object.transform().localPosition = position;
  object.AddComponent<MeshFilter>().mesh = Primitive(type);
  auto& renderer = object.AddComponent<MeshRenderer>();
  renderer.materials[0].baseColor = color;
  return renderer;
}

}  // namespace pelko::testing
