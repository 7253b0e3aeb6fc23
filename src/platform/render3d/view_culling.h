#pragma once
// Which objects a camera cannot see: a box in an object's own frame lies wholly outside
// the view when all eight of its corners are beyond the same side of the view volume
// (left, right, below, above, nearer than the near plane or farther than the far one).
// Conservative: a box near a corner of the view that no single side rules out counts as
// seen and is drawn; the rasteriser then clips it.
//
//   if (OutsideView(viewProjection * model, gpuMesh.bounds)) continue;  // nothing to draw

#include <glm/mat4x4.hpp>

#include "platform/render3d/mesh.h"

namespace pelko {

[[nodiscard]] bool OutsideView(const glm::mat4& modelViewProjection, const Bounds& box);

}  // namespace pelko
