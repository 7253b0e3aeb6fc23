#pragma once
// How a mesh's GPU copy is laid out: vertices interleaved (position, normal, texture
// coordinate: 8 floats), and each sub-mesh's triangles reordered so that consecutive ones
// share vertices (a vertex shaded once serves the triangles after it) and the vertices
// renumbered in the order the triangles first use them. The triangles themselves, and the
// sub-mesh each belongs to, do not change; only their order within the sub-mesh does. A mesh
// whose indices point past its vertices, or whose sub-meshes overlap or split a triangle,
// keeps its own order.
//
// Levels of detail: a mesh of at least `kLodMinTriangles` triangles also gets coarser
// copies of its triangles for when it shows small, each sub-mesh simplified (meshoptimizer)
// to about half the triangles of the level before, on the same vertices. Open edges (the
// outline of a sub-mesh, and the seams where texture coordinates or normals split a
// vertex) stay where they are, so parts still meet and pictures are not torn. Each level
// notes how far its surface strays from the full mesh at most; the renderer draws the
// coarsest level whose stray stays under a pixel on the screen (level_of_detail.h).
//
//   GpuMeshLayout layout = LayOutForDrawing(*mesh);
//   glBufferData(GL_ARRAY_BUFFER, layout.vertices.size() * sizeof(float), ...);

#include <cstdint>
#include <vector>

#include "platform/render3d/mesh.h"

namespace pelko {

struct LodLevel {
  std::vector<SubMesh> parts;  // one per sub-mesh the renderer draws, in that order
  float error = 0;             // the farthest its surface strays, in the mesh's own units
};

struct GpuMeshLayout {
  static constexpr std::size_t kFloatsPerVertex = 8;
  static constexpr std::size_t kLodMinTriangles = 512;
  static constexpr std::size_t kMaxLodLevels = 4;
  std::vector<float> vertices;
  // The mesh's own first (the sub-meshes where they were), then the coarser levels'.
  std::vector<std::uint32_t> indices;
  Bounds bounds;                  // of the mesh's own vertices
  std::vector<LodLevel> coarser;  // finest first; empty for small meshes
};

[[nodiscard]] GpuMeshLayout LayOutForDrawing(const Mesh& mesh);

}  // namespace pelko
