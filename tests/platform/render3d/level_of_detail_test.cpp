#include "platform/render3d/level_of_detail.h"

#include <gtest/gtest.h>

#include <array>

namespace pelko {
namespace {

TEST(LevelOfDetailTest, TheCoarsestLevelWhoseErrorShowsWithinAPixel) {
  // Three coarser levels straying 0.004, 0.01 and 0.05 of a unit.
  constexpr std::array<float, 3> kErrors{0.004f, 0.01f, 0.05f};
  struct Case {
    const char* what;
    LodView view;
    std::size_t level;
  };
  const Case cases[] = {
      // 1000 pixels per unit at depth 1: at depth 5, 200 per unit.
      {"near: 0.8 pixels at level 1, 2 at level 2", {1, 5, 1000}, 1},
      {"farther: 0.2, 0.5, 2.5 pixels", {1, 20, 1000}, 2},
      {"far: 0.05 pixels at the coarsest", {1, 50, 1000}, 3},
      {"scaled up three times", {3, 50, 1000}, 2},
      {"close up: a whole pixel at the finest", {1, 2, 1000}, 0},
      {"reaching the camera", {1, 0, 1000}, 0},
      {"beside or behind the camera", {1, -4, 1000}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelOfDetail(kErrors, c.view), c.level) << c.what;
  EXPECT_EQ(LevelOfDetail({}, {1, 50, 1000}), 0u) << "a mesh without coarser levels";
}

}  // namespace
}  // namespace pelko
