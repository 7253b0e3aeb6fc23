/*
 * Checks OutsideView on boxes placed in and around a known camera view. Box builds the bounds,
 * ViewProjection supplies the matrix, and true means that the box lies wholly beyond one side.
 * With 90° each way the view at depth d reaches from -d to d, so the expected answers can be
 * worked out by hand.
 */
#include "platform/render3d/view_culling.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace pelko {
namespace {

// A camera at the origin looking down -z (GL's own convention), 90° each way, near 1, far 10.
glm::mat4 ViewProjection() {
  return glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 10.0f);
}

Bounds Box(Vec3 centre, float half) {
  return {centre - Vec3{half, half, half}, centre + Vec3{half, half, half}};
}

TEST(ViewCullingTest, BoxesWhollyBeyondOneSideAreOutsideTheRestInside) {
  struct Case {
    const char* what;
    Bounds box;
    bool outside;
  };
  const Case cases[] = {
      {"in the middle", Box({0, 0, -5}, 0.5f), false},
      {"wholly left", Box({-7, 0, -5}, 0.5f), true},
      {"wholly above", Box({0, 7, -5}, 0.5f), true},
      {"straddling the right side", Box({5, 0, -5}, 0.5f), false},
      {"behind the camera", Box({0, 0, 3}, 0.5f), true},
      {"nearer than the near plane", Box({0, 0, -0.4f}, 0.2f), true},
      {"round the camera", Box({0, 0, 0}, 2), false},
      {"beyond the far plane", Box({0, 0, -12}, 1), true},
      {"across the far plane", Box({0, 0, -10}, 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutsideView(ViewProjection(), c.box), c.outside) << c.what;
  }
}

TEST(ViewCullingTest, TheModelMatrixPlacesTheBox) {
  const Bounds unit = Box({0, 0, 0}, 0.5f);
  const glm::mat4 inView = glm::translate(glm::mat4(1), {0, 0, -5});
  const glm::mat4 behind = glm::translate(glm::mat4(1), {0, 0, 5});
  // Scaled up round the camera, a box far to the side reaches into the view.
  const glm::mat4 wide = glm::scale(glm::translate(glm::mat4(1), {-8, 0, -5}), glm::vec3(12, 1, 1));
  EXPECT_FALSE(OutsideView(ViewProjection() * inView, unit));
  EXPECT_TRUE(OutsideView(ViewProjection() * behind, unit));
  // Half a unit scaled by 12 is 6, so the box spans x from -14 to -2 about its centre at -8. At
  // depth 5 the view reaches to -5, so the box shows although its centre does not.
  EXPECT_FALSE(OutsideView(ViewProjection() * wide, unit));
}

}  // namespace
}  // namespace pelko
