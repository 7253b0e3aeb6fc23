#include "platform/screen/window_host.h"

#include <gtest/gtest.h>

#include "platform/screen/frame_pacer.h"

namespace pelko {
namespace {

struct PointCase {
  const char* name;
  Vec2 window;  // window size in points
  Vec2 at;      // window point, from the top-left corner
  Vec2 screen;  // expected, bottom-left origin
};

TEST(WindowHost, WindowPointsMapToScreenPixelsThroughTheLetterbox) {
  const Vec2 phone{1080, 1920};
  const PointCase cases[] = {
      {"exact fit, top-left corner", {540, 960}, {0, 0}, {0, 1920}},
      {"exact fit, bottom-right corner", {540, 960}, {540, 960}, {1080, 0}},
      {"exact fit, centre", {540, 960}, {270, 480}, {540, 960}},
      // A wide window: bars left and right, 540 wide picture starting at x = 230.
      {"wide window, left edge of the picture", {1000, 960}, {230, 960}, {0, 0}},
      {"wide window, in the left bar", {1000, 960}, {0, 480}, {-460, 960}},
      // A tall window: bars above and below, 960 high picture starting at y = 20.
      {"tall window, top of the picture", {540, 1000}, {540, 20}, {1080, 1920}},
  };
  for (const PointCase& c : cases) {
    const Vec2 got = WindowToScreen(c.at, c.window, phone);
    EXPECT_NEAR(got.x, c.screen.x, 0.5f) << c.name;
    EXPECT_NEAR(got.y, c.screen.y, 0.5f) << c.name;
  }
}

TEST(WindowHost, WindowKeepsThePhoneShapeAndNeverGrowsPastTheScreen) {
  const Vec2 small = FitWindowSize({1080, 1920}, {1920, 1080});
  EXPECT_NEAR(small.y, 972, 1);  // 90% of the display's height
  EXPECT_NEAR(small.x / small.y, 1080.0f / 1920.0f, 0.01f);
  const Vec2 roomy = FitWindowSize({1080, 1920}, {4000, 4000});
  EXPECT_EQ(roomy, (Vec2{1080, 1920}));
  const Vec2 unknown = FitWindowSize({1080, 1920}, {0, 0});
  EXPECT_EQ(unknown, (Vec2{1080, 1920}));
}

TEST(FramePacer, DeltaIsClampedAgainstStallsAndNeverZero) {
  EXPECT_FLOAT_EQ(FramePacer::ClampDelta(0.016f), 0.016f);
  EXPECT_FLOAT_EQ(FramePacer::ClampDelta(3.0f), FramePacer::kMaxDelta);
  EXPECT_GT(FramePacer::ClampDelta(0), 0);
  EXPECT_GT(FramePacer::ClampDelta(-1), 0);
  FramePacer pacer;
  EXPECT_FLOAT_EQ(pacer.Tick(), FramePacer::kTargetSeconds);
  const float next = pacer.Tick();
  EXPECT_GT(next, 0);
  EXPECT_LE(next, FramePacer::kMaxDelta);
}

}  // namespace
}  // namespace pelko
