/*
 * Checks how a mesh is rearranged into vertex and index buffers for drawing. Layout may renumber
 * vertices and reorder triangles, so the tests compare triangles by the values of their corners
 * and measure vertex reuse with meshoptimizer. Meshes with bad ranges must come out in their own
 * order, and large ones must gain coarser levels stored in the same index buffer. Shuffled grids
 * serve as input because their poor order leaves room for a gain.
 */
#include "platform/render3d/mesh_layout.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

#include "platform/render3d/primitives.h"

namespace pelko {
namespace {

// A flat grid of `cells` × `cells` squares, two triangles each, their order shuffled so that
// consecutive triangles seldom share vertices.
Mesh ShuffledGrid(int cells) {
  Mesh mesh;
  for (int y = 0; y <= cells; ++y) {
    for (int x = 0; x <= cells; ++x) {
      mesh.vertices.push_back({static_cast<float>(x), static_cast<float>(y), 0});
      mesh.normals.push_back({0, 0, -1});
      mesh.uv.push_back({static_cast<float>(x) / cells, static_cast<float>(y) / cells});
    }
  }
  std::vector<std::array<std::uint32_t, 3>> triangles;
  for (int y = 0; y < cells; ++y) {
    for (int x = 0; x < cells; ++x) {
      // Vertices lie row by row, cells + 1 to a row, so b is the corner directly above a. In a
      // grid of 3, the square at x = 1, y = 2 has a = 9 and b = 13.
      const auto a = static_cast<std::uint32_t>(y * (cells + 1) + x);
      const auto b = a + static_cast<std::uint32_t>(cells) + 1;
      triangles.push_back({a, b, a + 1});
      triangles.push_back({a + 1, b, b + 1});
    }
  }
  // The fixed seed gives the same order on each run, so the measured gain does not vary.
  std::shuffle(triangles.begin(), triangles.end(), std::mt19937(7));
  for (const auto& t : triangles) mesh.triangles.insert(mesh.triangles.end(), t.begin(), t.end());
  return mesh;
}

// A triangle as the values of its corners (position and texture coordinate), turned to start
// at its least corner: the same triangle, wound the same way, compares equal however it is
// numbered.
using Corner = std::array<float, 5>;
using Triangle = std::array<Corner, 3>;

// The caller supplies how an index becomes corner values, so differently numbered buffers can be
// compared. Sorting the result removes the order of the triangles as well.
template <typename CornerOf>
std::vector<Triangle> TrianglesOf(const std::uint32_t* indices, std::size_t indexCount,
                                  CornerOf cornerOf) {
  std::vector<Triangle> out;
  for (std::size_t i = 0; i < indexCount; i += 3) {
    Triangle t{cornerOf(indices[i]), cornerOf(indices[i + 1]), cornerOf(indices[i + 2])};
    // Turning keeps the winding. Sorting the three corners instead would make a flipped triangle
    // look equal.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Average vertex cache misses per triangle, for a cache of 16 entries. Three is the worst case,
// where no corner is reused; lower is better.
float MissesPerTriangle(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
  return meshopt_analyzeVertexCache(indices.data(), indices.size(), vertexCount, 16, 0, 0).acmr;
}

TEST(MeshLayoutTest, EachSubMeshKeepsItsTrianglesInAnOrderThatReusesVertices) {
  Mesh mesh = ShuffledGrid(12);
  // Rounded down to whole triangles so that the cut never splits one. Here 288 triangles give 864
  // indices, and the cut falls at 432.
  const auto half = static_cast<std::uint32_t>(mesh.triangles.size() / 2 / 3 * 3);
  mesh.subMeshes = {{0, half}, {half, static_cast<std::uint32_t>(mesh.triangles.size()) - half}};
  const GpuMeshLayout layout = LayOutForDrawing(mesh);

  ASSERT_EQ(layout.indices.size(), mesh.triangles.size());
  ASSERT_EQ(layout.vertices.size(), mesh.vertices.size() * GpuMeshLayout::kFloatsPerVertex);
  const auto laidOut = [&](std::uint32_t i) {
    const float* v = &layout.vertices[i * GpuMeshLayout::kFloatsPerVertex];
    // Floats 0 to 2 are the position and 6 and 7 the texture coordinate, in the order used for the
    // given mesh below.
    return Corner{v[0], v[1], v[2], v[6], v[7]};
  };
  const auto given = [&](std::uint32_t i) {
    const Vec3 p = mesh.vertices[i];
    return Corner{p.x, p.y, p.z, mesh.uv[i].x, mesh.uv[i].y};
  };
  for (const SubMesh& part : mesh.subMeshes) {
    // Compared part by part, because the ranges of the given mesh must still fit: a triangle that
    // moved into the other part would be drawn with the wrong one.
    EXPECT_EQ(TrianglesOf(layout.indices.data() + part.firstIndex, part.indexCount, laidOut),
              TrianglesOf(mesh.triangles.data() + part.firstIndex, part.indexCount, given));
  }
  // Reordering has to save at least a quarter of the misses, not just a few.
  EXPECT_LT(MissesPerTriangle(layout.indices, mesh.vertices.size()),
            0.75f * MissesPerTriangle(mesh.triangles, mesh.vertices.size()));
  EXPECT_EQ(layout.bounds.min, (Vec3{0, 0, 0}));
  EXPECT_EQ(layout.bounds.max, (Vec3{12, 12, 0}));
}

TEST(MeshLayoutTest, MeshesThatCannotBeReorderedSafelyKeepTheirOwnOrder) {
  Mesh outOfRange = ShuffledGrid(3);
  outOfRange.triangles.back() = 999;  // points past the vertices
  Mesh overlapping = ShuffledGrid(3);
  // The ranges cover indices 0 to 11 and 6 to 17, so reordering one would disturb the other.
  overlapping.subMeshes = {{0, 12}, {6, 12}};
  Mesh splitTriangle = ShuffledGrid(3);
  // Four indices are one triangle and a single corner of the next, which the boundary cuts apart.
  splitTriangle.subMeshes = {{0, 4}, {4, 14}};
  for (const Mesh* mesh : {&outOfRange, &overlapping, &splitTriangle}) {
    const GpuMeshLayout layout = LayOutForDrawing(*mesh);
    EXPECT_EQ(layout.indices, mesh->triangles);
    EXPECT_EQ(layout.vertices.size(), mesh->vertices.size() * GpuMeshLayout::kFloatsPerVertex);
    // A spot check that the vertices were not renumbered either, since unchanged indices would
    // then point at the wrong ones.
    EXPECT_EQ(layout.vertices[5 * GpuMeshLayout::kFloatsPerVertex], mesh->vertices[5].x);
  }
}

// The edges that only one triangle has: the outline of an open mesh.
std::set<std::pair<std::uint32_t, std::uint32_t>> OpenEdges(const std::uint32_t* indices,
                                                            std::size_t count) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
  for (std::size_t i = 0; i < count; i += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = indices[i + k], b = indices[i + (k + 1) % 3];
      // Neighbouring triangles run along a shared edge in opposite directions, so the smaller
      // index goes first to make both count as one edge.
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> open;
  for (const auto& [edge, n] : uses) {
    if (n == 1) open.insert(edge);
  }
  return open;
}

TEST(MeshLayoutTest, LargeMeshesGetCoarserLevelsThatKeepTheirOutline) {
  // A flat grid loses most of its triangles at no error; its outline stays where it was.
  Mesh grid = ShuffledGrid(24);
  const GpuMeshLayout flat = LayOutForDrawing(grid);
  ASSERT_FALSE(flat.coarser.empty());
  // The full mesh comes first in the index buffer and the coarser levels follow. All use the same
  // vertices, so outlines can be compared by index.
  const auto outline = OpenEdges(flat.indices.data(), grid.triangles.size());
  std::size_t finer = grid.triangleCount();
  for (const LodLevel& level : flat.coarser) {
    ASSERT_EQ(level.parts.size(), 1u);
    const SubMesh part = level.parts[0];
    ASSERT_LE(part.firstIndex + part.indexCount, flat.indices.size());
    // Each level has at most three quarters of the triangles of the one before, multiplied out to
    // stay in whole numbers. After 1152 triangles the next may have 864.
    EXPECT_LE(part.indexCount / 3 * 4, finer * 3);
    EXPECT_NEAR(level.error, 0, 1e-4);
    EXPECT_EQ(OpenEdges(flat.indices.data() + part.firstIndex, part.indexCount), outline);
    finer = part.indexCount / 3;
  }

  // A sphere strays more at each coarser level; a small mesh gets none.
  const GpuMeshLayout round = LayOutForDrawing(*Primitive(PrimitiveType::Sphere));
  // At least two levels are needed for the loop below to compare anything.
  ASSERT_GE(round.coarser.size(), 2u);
  EXPECT_GT(round.coarser[0].error, 0);
  for (std::size_t i = 1; i < round.coarser.size(); ++i) {
    EXPECT_GT(round.coarser[i].error, round.coarser[i - 1].error);
  }
  EXPECT_TRUE(LayOutForDrawing(*Primitive(PrimitiveType::Cube)).coarser.empty());
}

}  // namespace
}  // namespace pelko
