/*
 * Works out which index ranges a mesh draws and the box around its vertices, afresh from the
 * current lists on each call.
 */
#include "platform/render3d/mesh.h"

#include <algorithm>

namespace pelko {

std::vector<SubMesh> Mesh::DrawnSubMeshes() const {
  if (!subMeshes.empty()) return subMeshes;
  return {SubMesh{0, static_cast<std::uint32_t>(triangles.size())}};
}

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starting from the first vertex rather than zero keeps the origin out of a box that lies away
  // from it.
  Bounds box{vertices.front(), vertices.front()};
  for (const Vec3& v : vertices) {
    box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
    box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
  }
  return box;
}

}  // namespace pelko
