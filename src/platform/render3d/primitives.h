#pragma once
// The built-in shapes, made once and shared: a unit cube and a sphere of diameter 1
// centred on the origin, and a 10 × 10 plane on the XZ plane facing up. Scenes name them
// as mesh paths "primitives/cube", "primitives/sphere", "primitives/plane".
//
//   filter.mesh = Primitive(PrimitiveType::Sphere);
//   GameObject& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");  // with renderer and
//   collider

#include <optional>
#include <string_view>

#include "platform/render3d/mesh.h"

namespace pelko {

enum class PrimitiveType { Sphere, Cube, Plane };

[[nodiscard]] MeshPtr Primitive(PrimitiveType type);
// "primitives/cube" and the like; none for any other path.
[[nodiscard]] std::optional<PrimitiveType> PrimitiveFromPath(std::string_view path);

}  // namespace pelko
