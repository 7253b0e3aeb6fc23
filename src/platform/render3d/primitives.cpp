/*
 * Builds the cube, sphere and plane meshes by arithmetic. The first call to Primitive makes all
 * three, whichever it asks for, and later calls hand out the same pointers, so editing a returned
 * mesh changes it for every holder. Triangles are wound so that the cross product of the edges
 * from the first corner to the second and to the third points outwards.
 */
#include "platform/render3d/primitives.h"

#include <array>
#include <numbers>

namespace pelko {

namespace {

MeshPtr MakeCube() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Cube";
  // Each face: its normal and two in-plane axes (u to the right, v up as seen from outside).
  struct Face {
    Vec3 normal, u, v;
  };
  // In each row the cross product v × u equals the normal, which lets the one index order below
  // fit all six faces.
  const std::array<Face, 6> faces{{{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                                   {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                   {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}}};
  for (const Face& face : faces) {
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    const std::array<Vec2, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    // Faces do not share corners, as each needs its own normal: 24 vertices, not 8. Corner (1, 0)
    // of the first face lands at (0.5, -0.5, -0.5).
    for (const Vec2& c : corners) {
      mesh->vertices.push_back(face.normal * 0.5f + face.u * (c.x - 0.5f) + face.v * (c.y - 0.5f));
      mesh->normals.push_back(face.normal);
      mesh->uv.push_back(c);
    }
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->triangles.push_back(base + i);
  }
  return mesh;
}

MeshPtr MakeSphere() {
  constexpr int kRings = 16;
  constexpr int kSegments = 24;
  constexpr float kPi = std::numbers::pi_v<float>;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Sphere";
  for (int ring = 0; ring <= kRings; ++ring) {
    const float polar = kPi * static_cast<float>(ring) / kRings;  // 0 at the top
    // Both loops include their end, giving 17 × 25 = 425 vertices. The last column repeats the
    // first one's positions so that the picture can run on to u = 1 instead of jumping back to 0.
    for (int segment = 0; segment <= kSegments; ++segment) {
      const float azimuth = 2 * kPi * static_cast<float>(segment) / kSegments;
      const Vec3 n{std::sin(polar) * std::sin(azimuth), std::cos(polar),
                   std::sin(polar) * std::cos(azimuth)};
      mesh->vertices.push_back(n * 0.5f);
      mesh->normals.push_back(n);
      mesh->uv.push_back(
          {static_cast<float>(segment) / kSegments, 1.0f - static_cast<float>(ring) / kRings});
    }
  }
  const std::uint32_t row = kSegments + 1;
  for (std::uint32_t ring = 0; ring < kRings; ++ring) {
    for (std::uint32_t segment = 0; segment < kSegments; ++segment) {
      // b lies one ring below a: ring 1, segment 2 gives a = 27 and b = 52. At the poles a ring
      // shrinks to a point, so one triangle of each pair there has no area.
      const std::uint32_t a = ring * row + segment, b = a + row;
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) mesh->triangles.push_back(i);
    }
  }
  return mesh;
}

MeshPtr MakePlane() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Plane";
  mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  return mesh;
}

}  // namespace

MeshPtr Primitive(PrimitiveType type) {
  static const MeshPtr sphere = MakeSphere();
  static const MeshPtr cube = MakeCube();
  static const MeshPtr plane = MakePlane();
  switch (type) {
    case PrimitiveType::Sphere:
      return sphere;
    case PrimitiveType::Cube:
      return cube;
    case PrimitiveType::Plane:
      return plane;
  }
  // Reached only for a value outside the enum.
  return cube;
}

std::optional<PrimitiveType> PrimitiveFromPath(std::string_view path) {
  if (path == "primitives/sphere") return PrimitiveType::Sphere;
  if (path == "primitives/cube") return PrimitiveType::Cube;
  if (path == "primitives/plane") return PrimitiveType::Plane;
  return std::nullopt;
}

}  // namespace pelko
