/*
 * Checks how canvas units become screen pixels, how rectangles snap to whole pixels and how
 * CanvasGroup settings combine down the hierarchy. The canvas tests step one frame after setting
 * everything up and only then read sizes, while the group test reads its results straight after
 * each write. The screen resolution is process-wide state that the scaling fixture puts back.
 */
#include "platform/widgets/ui_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;
using testing::RectOf;

// Expected results for a 1080 × 1920 reference. WideScreenHalfWay has ratios 2160 / 1080 = 2 and
// 1920 / 1920 = 1, and a match of 0.5 blends them geometrically: √2 × 1 = 1.4142, not the average
// 1.5.
struct ScaleCase {
  const char* name;
  int screenWidth, screenHeight;
  float match;
  float scale;
  // The canvas size is the screen divided by the scale: 1080 / 0.5625 = 1920.
  float canvasWidth, canvasHeight;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
  *os << c.name;
}

const ScaleCase kScales[] = {
    {"HalfSizePhone", 540, 960, 0, 0.5f, 1080, 1920},
    {"SquareScreenMatchingWidth", 1080, 1080, 0, 1, 1080, 1080},
    {"SquareScreenMatchingHeight", 1080, 1080, 1, 0.5625f, 1920, 1920},
    {"WideScreenHalfWay", 2160, 1920, 0.5f, 1.41421356f, 1527.35f, 1357.64f},
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {
 protected:
  // Without this, later tests in the same process would run at the last case's resolution.
  ~CanvasScaling() override {
    Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  Engine engine;
};

TEST_P(CanvasScaling, ScaleWithScreenSizeMatchesWidthOrHeight) {
  const ScaleCase& c = GetParam();
  Screen::SetResolution(c.screenWidth, c.screenHeight);
  GameObject& root = MakeCanvas();
  auto& scaler = root.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1080, 1920};
  scaler.matchWidthOrHeight = c.match;
  GameObject& fill = MakeRect("Fill", root, {0, 0, 0, 0});
  // With anchors spanning the canvas and a zero sizeDelta, this must cover the whole screen at
  // every scale, which checks the scale and canvas size together.
  RectOf(fill).anchorMax = {1, 1};
  engine.Step(Engine::kDefaultStep);

  EXPECT_NEAR(root.GetComponent<UiCanvas>()->scaleFactor, c.scale, 1e-4f);
  EXPECT_NEAR(RectOf(root).rect().width, c.canvasWidth, 0.05f);
  EXPECT_NEAR(RectOf(root).rect().height, c.canvasHeight, 0.05f);
  const Rect onScreen = RectOf(fill).ScreenRect();
  EXPECT_NEAR(onScreen.x, 0, 1e-2f);
  EXPECT_NEAR(onScreen.y, 0, 1e-2f);
  EXPECT_NEAR(onScreen.width, static_cast<float>(c.screenWidth), 0.05f);
  EXPECT_NEAR(onScreen.height, static_cast<float>(c.screenHeight), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScaling, ::testing::ValuesIn(kScales),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(UiCanvas, UnitsAreScaledToPixelsAroundTheScreenOrigin) {
  Engine engine;
  GameObject& root = MakeCanvas();
  root.GetComponent<UiCanvas>()->scaleFactor = 2;
  GameObject& box = MakeRect("Box", root, {10, 20, 30, 40});
  engine.Step(Engine::kDefaultStep);
  const Rect onScreen = RectOf(box).ScreenRect();
  EXPECT_FLOAT_EQ(onScreen.x, 20);
  EXPECT_FLOAT_EQ(onScreen.y, 40);
  EXPECT_FLOAT_EQ(onScreen.width, 60);
  EXPECT_FLOAT_EQ(onScreen.height, 80);
}

TEST(UiCanvas, PixelAdjustedRectCoversWholeScreenPixels) {
  Engine engine;
  GameObject& root = MakeCanvas();
  root.GetComponent<UiCanvas>()->scaleFactor = 0.5f;
  GameObject& box = MakeRect("Box", root, {11, 21, 101, 41});  // 5.5, 10.5 .. 56, 31 px
  engine.Step(Engine::kDefaultStep);
  // The result is relative to the box's pivot. Edges are snapped, not sizes: the left goes from
  // 5.5 to 6 px and the right stays at 56, leaving 50 px or 100 units; vertically 10.5 goes to 11
  // and 31 stays, leaving 20 px or 40 units.
  const Rect adjusted = UiCanvas::PixelAdjustRect(RectOf(box));
  EXPECT_FLOAT_EQ(adjusted.x, 1);  // 5.5 px rounds to 6 px: 12 units from 11
  EXPECT_FLOAT_EQ(adjusted.width, 100);
  EXPECT_FLOAT_EQ(adjusted.height, 40);
}

TEST(CanvasGroup, AlphaAndSwitchesFoldThroughAncestorsUpToAnIgnoringGroup) {
  Engine engine;
  GameObject& root = MakeCanvas();
  GameObject& outer = MakeRect("Outer", root, {0, 0, 10, 10});
  GameObject& middle = MakeRect("Middle", outer, {0, 0, 10, 10});
  GameObject& inner = MakeRect("Inner", middle, {0, 0, 10, 10});
  auto& outerGroup = outer.AddComponent<CanvasGroup>();
  outerGroup.alpha = 0.5f;
  outerGroup.interactable = false;
  auto& middleGroup = middle.AddComponent<CanvasGroup>();
  middleGroup.alpha = 0.5f;

  // The alphas multiply, 0.5 × 0.5, and one non-interactable ancestor is enough to switch the
  // inner object off.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(inner));
  EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(inner));

  // The ignoring group still applies its own settings; only the outer group drops out.
  middleGroup.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
  EXPECT_TRUE(CanvasGroup::EffectiveInteractable(inner));

  // A disabled group contributes neither its alpha nor its ignore flag. The alpha is again 0.5 but
  // now comes from the outer group, which the interactable check confirms.
  middleGroup.SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
  EXPECT_FALSE(CanvasGroup::EffectiveInteractable(inner));
}

}  // namespace
}  // namespace pelko
