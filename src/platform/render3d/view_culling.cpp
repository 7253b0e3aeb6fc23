#include "platform/render3d/view_culling.h"

#include <glm/vec4.hpp>

namespace pelko {

bool OutsideView(const glm::mat4& modelViewProjection, const Bounds& box) {
  // One bit per side of the clip volume (-w <= x, y, z <= w) that a corner is beyond; a side
  // every corner is beyond rules the whole box out.
  unsigned beyondAll = 0x3f;
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec4 p = modelViewProjection * glm::vec4((corner & 1) ? box.max.x : box.min.x,
                                                        (corner & 2) ? box.max.y : box.min.y,
                                                        (corner & 4) ? box.max.z : box.min.z, 1.0f);
    const unsigned beyond = (p.x < -p.w ? 1u : 0u) | (p.x > p.w ? 2u : 0u) |
                            (p.y < -p.w ? 4u : 0u) | (p.y > p.w ? 8u : 0u) |
                            (p.z < -p.w ? 16u : 0u) | (p.z > p.w ? 32u : 0u);
    beyondAll &= beyond;
    if (beyondAll == 0) return false;
  }
  return true;
}

}  // namespace pelko
