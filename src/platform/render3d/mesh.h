#pragma once
// Triangle meshes: vertex positions, normals and texture coordinates in the object's own
// frame, and index triangles, split into sub-meshes that a renderer draws with one
// material each. Meshes are shared assets (models and primitives hand out shared
// pointers); `version` changes whenever the data does, so the renderer re-uploads then.
//
//   auto mesh = std::make_shared<Mesh>();
//   mesh->vertices = {...}; mesh->normals = {...}; mesh->uv = {...};
//   mesh->triangles = {0, 1, 2};
//   mesh->MarkChanged();              // after editing a mesh that has been drawn

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pelko {

struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct Bounds {
  Vec3 min, max;
  [[nodiscard]] Vec3 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex, or empty (drawn unlit-facing)
  std::vector<Vec2> uv;       // one per vertex, or empty; origin at the bottom-left
  std::vector<std::uint32_t> triangles;
  // Empty means one sub-mesh of every triangle.
  std::vector<SubMesh> subMeshes;

  [[nodiscard]] std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }
  [[nodiscard]] std::size_t triangleCount() const { return triangles.size() / 3; }
  [[nodiscard]] std::vector<SubMesh> DrawnSubMeshes() const;
  [[nodiscard]] Bounds bounds() const;

 private:
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace pelko
