/*
 * Turns a mesh into the vertex and index arrays for the GPU, with coarser copies of large meshes.
 * LayOutForDrawing copies the mesh and stops there if an index is out of range or the sub-meshes
 * cannot be reordered apart. Otherwise it orders the triangles within each sub-mesh, then numbers
 * the vertices by that order, and last appends the coarser levels, which read the finished arrays.
 */
#include "platform/render3d/mesh_layout.h"

#include <meshoptimizer.h>

#include <algorithm>

namespace pelko {

namespace {

std::vector<float> Interleaved(const Mesh& mesh) {
  std::vector<float> data;
  data.reserve(mesh.vertices.size() * GpuMeshLayout::kFloatsPerVertex);
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3 p = mesh.vertices[i];
    // Missing data is filled in vertex by vertex, so a short or empty list still gives eight
    // floats for each vertex: the normal becomes (0, 0, -1) and the texture coordinate Vec2's
    // default.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 0, -1};
    const Vec2 t = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  return data;
}

// The sub-meshes as the renderer draws them (clamped to the index list), in index order;
// empty when they cannot be reordered each on its own.
std::vector<SubMesh> SeparateRanges(const Mesh& mesh) {
  const auto total = static_cast<std::uint32_t>(mesh.triangles.size());
  std::vector<SubMesh> ranges;
  for (const SubMesh& part : mesh.DrawnSubMeshes()) {
    if (part.firstIndex >= total) continue;
    const std::uint32_t count = std::min(part.indexCount, total - part.firstIndex);
    if (count > 0) ranges.push_back({part.firstIndex, count});
  }
  std::sort(ranges.begin(), ranges.end(),
            [](const SubMesh& a, const SubMesh& b) { return a.firstIndex < b.firstIndex; });
  std::uint32_t end = 0;
  for (const SubMesh& range : ranges) {
    // Overlapping ranges would let one part's reordering move triangles in and out of another's.
    // With 300 indices, {0, 30} and {30, 60} pass, while {0, 30} and {27, 30} give the empty list
    // because 27 is below 30.
    if (range.firstIndex < end || range.firstIndex % 3 != 0 || range.indexCount % 3 != 0) {
      return {};
    }
    end = range.firstIndex + range.indexCount;
  }
  return ranges;
}

// The sub-meshes as the renderer draws them, clamped to the index list.
std::vector<SubMesh> DrawnRanges(const Mesh& mesh) {
  const auto total = static_cast<std::uint32_t>(mesh.triangles.size());
  std::vector<SubMesh> ranges;
  // Unlike SeparateRanges this keeps the order and the empty parts, so entry i still stands for
  // sub-mesh i. With 300 indices, {270, 60} becomes {270, 30} and {330, 30} becomes {300, 0}.
  for (const SubMesh& part : mesh.DrawnSubMeshes()) {
    const std::uint32_t first = std::min(part.firstIndex, total);
    ranges.push_back({first, std::min(part.indexCount, total - first)});
  }
  return ranges;
}

// Level n keeps about 1/2^n of each part's triangles, simplified from the full mesh so that
// its error is measured against it; levels stop once the simplifier saves under a quarter
// more than the level before (locked edges, flat parts already minimal).
void AddLevelsOfDetail(const Mesh& mesh, GpuMeshLayout& layout) {
  if (mesh.triangleCount() < GpuMeshLayout::kLodMinTriangles) return;
  const std::size_t vertexCount = layout.vertices.size() / GpuMeshLayout::kFloatsPerVertex;
  constexpr std::size_t kStride = GpuMeshLayout::kFloatsPerVertex * sizeof(float);
  // The simplifier reports its error relative to the mesh's size; this factor turns it into the
  // mesh's own units.
  const float scale = meshopt_simplifyScale(layout.vertices.data(), vertexCount, kStride);
  const std::vector<SubMesh> full = DrawnRanges(mesh);
  std::size_t finerTriangles = mesh.triangleCount();
  std::vector<std::uint32_t> simplified;
  for (std::size_t level = 1; level <= GpuMeshLayout::kMaxLodLevels; ++level) {
    LodLevel coarser;
    std::size_t triangles = 0;
    for (const SubMesh& part : full) {
      // Taken anew for each part, since the insert below may move the index array.
      const std::uint32_t* source = layout.indices.data() + part.firstIndex;
      // The division comes before the shift: 1800 indices are 600 triangles, so the targets are
      // 300, 150, 75 and 37.
      const std::size_t target = part.indexCount / 3 >> level;
      simplified.resize(part.indexCount);
      float error = 0;
      const std::size_t count =
          part.indexCount == 0
              ? 0
              : meshopt_simplify(simplified.data(), source, part.indexCount, layout.vertices.data(),
                                 vertexCount, kStride, target * 3, 1.0f, meshopt_SimplifyLockBorder,
                                 &error);
      meshopt_optimizeVertexCache(simplified.data(), simplified.data(), count, vertexCount);
      const auto first = static_cast<std::uint32_t>(layout.indices.size());
      layout.indices.insert(layout.indices.end(), simplified.begin(),
                            simplified.begin() + static_cast<std::ptrdiff_t>(count));
      coarser.parts.push_back({first, static_cast<std::uint32_t>(count)});
      coarser.error = std::max(coarser.error, error * scale);
      triangles += count / 3;
    }
    // After 600 triangles a level of 450 is kept and one of 451 is not. Its indices were already
    // appended, so they are cut off again before returning.
    if (triangles == 0 || triangles * 4 > finerTriangles * 3) {
      layout.indices.resize(layout.indices.size() - triangles * 3);
      return;
    }
    finerTriangles = triangles;
    layout.coarser.push_back(std::move(coarser));
  }
}

}  // namespace

GpuMeshLayout LayOutForDrawing(const Mesh& mesh) {
  GpuMeshLayout layout;
  layout.vertices = Interleaved(mesh);
  layout.indices = mesh.triangles;
  layout.bounds = mesh.bounds();
  const std::size_t vertexCount = mesh.vertices.size();
  // The optimiser uses indices to address per-vertex tables, so one past the end must be caught
  // before it runs.
  const bool inRange = std::all_of(layout.indices.begin(), layout.indices.end(),
                                   [&](std::uint32_t i) { return i < vertexCount; });
  const std::vector<SubMesh> ranges = SeparateRanges(mesh);
  if (!inRange || ranges.empty()) return layout;

  for (const SubMesh& range : ranges) {
    std::uint32_t* part = layout.indices.data() + range.firstIndex;
    meshopt_optimizeVertexCache(part, part, range.indexCount, vertexCount);
  }
  // Numbers go out in order of first use, so the triangles must already be in their final order.
  // If the indices begin 5, 2, 7, vertex 5 becomes 0, 2 becomes 1 and 7 becomes 2.
  std::vector<std::uint32_t> remap(vertexCount);
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), layout.indices.data(),
                                                            layout.indices.size(), vertexCount);
  // Vertices no triangle uses are dropped from the copy.
  std::vector<float> reordered(used * GpuMeshLayout::kFloatsPerVertex);
  for (std::size_t from = 0; from < vertexCount; ++from) {
    if (remap[from] == ~0u) continue;
    std::copy_n(layout.vertices.begin() +
                    static_cast<std::ptrdiff_t>(from * GpuMeshLayout::kFloatsPerVertex),
                GpuMeshLayout::kFloatsPerVertex,
                reordered.begin() +
                    static_cast<std::ptrdiff_t>(remap[from] * GpuMeshLayout::kFloatsPerVertex));
  }
  meshopt_remapIndexBuffer(layout.indices.data(), layout.indices.data(), layout.indices.size(),
                           remap.data());
  layout.vertices = std::move(reordered);
  AddLevelsOfDetail(mesh, layout);
  return layout;
}

}  // namespace pelko
