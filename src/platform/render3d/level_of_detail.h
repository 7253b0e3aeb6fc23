#pragma once
// Which level of detail a mesh is drawn at (mesh_layout.h): the coarsest whose error, seen
// from the camera, stays within `kMaxErrorPixels` on the screen. The error is taken at the
// nearest the object's bounding sphere comes to the camera, along the view direction, so a
// model that reaches the camera, or stands beside it, is always drawn in full.
//
//   const std::size_t level = LevelOfDetail(gpuMesh.coarserErrors, {.worldScale = 0.75f,
//       .nearestDepth = 8.6f, .pixelsPerUnitAtUnitDepth = 1663});
//   // 0: the mesh's own triangles; n: gpuMesh.coarser[n - 1]

#include <cstddef>
#include <span>

namespace pelko {

struct LodView {
  float worldScale = 1;                // the object's largest scale factor
  float nearestDepth = 0;              // how far in front of the camera its bounds begin
  float pixelsPerUnitAtUnitDepth = 0;  // screen height / (2 tan(field of view / 2))
};

inline constexpr float kMaxErrorPixels = 1.0f;

// `errors`: each coarser level's error in the mesh's own units, finest first.
[[nodiscard]] std::size_t LevelOfDetail(std::span<const float> errors, const LodView& view);

}  // namespace pelko
