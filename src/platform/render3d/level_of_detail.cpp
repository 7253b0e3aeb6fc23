/*
 * Picks a mesh's level by turning each error into pixels and stopping at the first that is too
 * large.
 */
#include "platform/render3d/level_of_detail.h"

namespace pelko {

std::size_t LevelOfDetail(std::span<const float> errors, const LodView& view) {
  if (view.nearestDepth <= 0 || view.pixelsPerUnitAtUnitDepth <= 0) return 0;
  // Scale 1, 1000 pixels and depth 10 give 100 pixels per unit, so an error of 0.005 shows as half
  // a pixel.
  const float pixelsPerMeshUnit =
      view.worldScale * view.pixelsPerUnitAtUnitDepth / view.nearestDepth;
  std::size_t level = 0;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    if (errors[i] * pixelsPerMeshUnit > kMaxErrorPixels) break;
    level = i + 1;
  }
  return level;
}

}  // namespace pelko
