/*
 * Checks RectTransform's anchor, pivot and size arithmetic against rectangles worked out by hand.
 * A table of placements runs through one parameterised test, which writes a child's fields and
 * compares its local rectangle, its screen rectangle and its hit test. The fixture tests after it
 * use a 400 × 200 parent at the screen's lower-left corner and check the setters that rewrite
 * anchors, offsets or positions. Screen y grows upward, so a top edge is y plus height.
 */
#include "platform/widgets/rect_transform.h"

#include <gtest/gtest.h>

#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;
using testing::RectOf;

// Compares with a tolerance because rotation and scaling leave small float errors, and field by
// field so that a failure names the value that is off.
void ExpectRectNear(Rect actual, Rect expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// One row of input fields with the two rectangles they must give. sizeDelta is added to the span
// between the anchors: StretchedWithInset has 400 - 20 = 380 by 200 - 40 = 160, and its centred
// pivot splits the loss evenly, so the left edge is 110 and the bottom 220.
struct PlacementCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  float scale = 1;
  float rotationDegrees = 0;
  // Measured from the child's own pivot, before scale and rotation: 100 × 50 with a centred pivot
  // starts at -50, -25.
  Rect local;   // expected rect()
  // The upright bounds after scale and rotation about the pivot. A quarter turn of 100 × 50 about
  // (300, 300) gives 50 × 100 starting at 275, 250.
  Rect screen;  // expected ScreenRect()
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

// The parent covers screen x 100..500, y 200..400 (400 × 200, pivot at its centre).
const PlacementCase kPlacements[] = {
    {"CentredFixedSize",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {0, 0},
     1,
     0,
     {-50, -25, 100, 50},
     {250, 275, 100, 50}},
    {"StretchedToParent",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     1,
     0,
     {-200, -100, 400, 200},
     {100, 200, 400, 200}},
    {"StretchedWithInset",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-20, -40},
     {0, 0},
     1,
     0,
     {-190, -80, 380, 160},
     {110, 220, 380, 160}},
    {"TopLeftCornerOffset",
     {0, 1},
     {0, 1},
     {0, 1},
     {50, 30},
     {10, -5},
     1,
     0,
     {0, -30, 50, 30},
     {110, 365, 50, 30}},
    {"StretchedAcrossTheTop",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 120},
     {0, 0},
     1,
     0,
     {-200, -120, 400, 120},
     {100, 280, 400, 120}},
    {"BottomRightPivot",
     {1, 0},
     {1, 0},
     {1, 0},
     {60, 40},
     {-10, 10},
     1,
     0,
     {-60, 0, 60, 40},
     {430, 210, 60, 40}},
    {"ScaledAroundThePivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {0, 0},
     2,
     0,
     {-50, -25, 100, 50},
     {200, 250, 200, 100}},
    {"RotatedQuarterTurn",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 50},
     {0, 0},
     1,
     90,
     {-50, -25, 100, 50},
     {275, 250, 50, 100}},
};

class RectPlacement : public ::testing::TestWithParam<PlacementCase> {
 protected:
  Engine engine;
};

TEST_P(RectPlacement, AnchorsPivotAndSizeDeltaGiveTheExpectedRectangles) {
  const PlacementCase& c = GetParam();
  GameObject& canvas = MakeCanvas();
  GameObject& parent = MakeRect("Parent", canvas, {100, 200, 400, 200});
  // Centring the pivot alone would shift the parent to -100, 100, since MakeRect placed a
  // lower-left pivot at (100, 200). Moving the pivot to (300, 300) brings the rectangle back to
  // 100..500 by 200..400.
  RectOf(parent).pivot = {0.5f, 0.5f};
  RectOf(parent).anchoredPosition = {300, 300};
  GameObject& child = GameObject::Create("Child", &parent);
  auto& rect = child.AddComponent<RectTransform>();
  rect.anchorMin = c.anchorMin;
  rect.anchorMax = c.anchorMax;
  rect.pivot = c.pivot;
  rect.sizeDelta = c.sizeDelta;
  rect.anchoredPosition = c.anchoredPosition;
  rect.localScale = {c.scale, c.scale, 1};
  rect.SetLocalEulerAngles({0, 0, c.rotationDegrees});

  ExpectRectNear(rect.rect(), c.local);
  ExpectRectNear(rect.ScreenRect(), c.screen);
  // The centre is inside whatever the scale or quarter turn, and a point one pixel left of the
  // left edge is outside.
  const Vec2 centre{c.screen.x + c.screen.width / 2, c.screen.y + c.screen.height / 2};
  EXPECT_TRUE(rect.ContainsScreenPoint(centre));
  EXPECT_FALSE(rect.ContainsScreenPoint({c.screen.x - 1, centre.y}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RectPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& c) { return std::string(c.param.name); });

// The parent's pivot and lower-left corner both sit at the screen origin, so the parent's local
// coordinates read directly as screen coordinates. The members initialise in declaration order,
// and parent needs canvas.
class RectTransformTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject& canvas = MakeCanvas();
  GameObject& parent = MakeRect("Parent", canvas, {0, 0, 400, 200});
};

TEST_F(RectTransformTest, InsetFromParentEdgeAnchorsToThatEdge) {
  auto& rect = RectOf(MakeRect("Child", parent, {0, 0, 10, 10}));
  rect.pivot = {0.5f, 0.5f};
  rect.SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 50);
  rect.SetInsetAndSizeFromParentEdge(RectEdge::Left, 20, 100);
  // The top inset gives y = 200 - 10 - 50 = 140. Each call sets one axis only, so the second
  // leaves this y alone.
  ExpectRectNear(rect.ScreenRect(), {20, 140, 100, 50});
  rect.SetInsetAndSizeFromParentEdge(RectEdge::Right, 0, 30);
  // Switching to the right edge re-anchors x to 400 - 0 - 30 = 370 and keeps the vertical
  // placement.
  ExpectRectNear(rect.ScreenRect(), {370, 140, 30, 50});
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsAccountsForTheStretch) {
  auto& rect = RectOf(MakeRect("Child", parent, {0, 0, 10, 10}));
  rect.anchorMax = {0.5f, 1};  // stretches over half the width and the whole height
  rect.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
  rect.SetSizeWithCurrentAnchors(RectAxis::Vertical, 50);
  EXPECT_FLOAT_EQ(rect.rect().width, 300);
  EXPECT_FLOAT_EQ(rect.rect().height, 50);
  // The anchors already span 200 of the 400 width, so a width of 300 needs 100 more. Vertically
  // they span all 200, so a height of 50 needs -150.
  EXPECT_FLOAT_EQ(rect.sizeDelta.x, 100);
  EXPECT_FLOAT_EQ(rect.sizeDelta.y, -150);
}

TEST_F(RectTransformTest, ChildAnchoredToTheTopFollowsWhenTheParentGrows) {
  auto& rect = RectOf(MakeRect("Child", parent, {0, 0, 50, 20}));
  rect.anchorMin = rect.anchorMax = {0, 1};
  rect.pivot = {0, 1};
  rect.anchoredPosition = {0, 0};
  EXPECT_FLOAT_EQ(rect.ScreenRect().y, 180);
  // The parent's own anchors coincide, so sizeDelta is its full size. Its pivot is at the bottom,
  // so only the top edge rises, from 200 to 300, and the child's bottom goes from 180 to 280.
  RectOf(parent).sizeDelta.y = 300;
  EXPECT_FLOAT_EQ(rect.ScreenRect().y, 280);
  EXPECT_FLOAT_EQ(rect.transform().position().y, 300);  // the pivot: the parent's top
}

TEST_F(RectTransformTest, WritingLocalPositionMovesTheAnchoredPosition) {
  auto& rect = RectOf(MakeRect("Child", parent, {30, 40, 50, 20}));
  EXPECT_FLOAT_EQ(rect.ScreenRect().x, 30);
  // Local position 0 puts the pivot on the parent's pivot (its lower-left corner here).
  rect.localPosition = {0, 0, 0};
  EXPECT_FLOAT_EQ(rect.ScreenRect().x, 0);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 0);
  rect.anchoredPosition = {5, 6};
  EXPECT_FLOAT_EQ(rect.ScreenRect().y, 6);
  // The link runs both ways. The child's anchors and the parent's pivot share a corner here, so
  // the local and anchored positions are equal.
  EXPECT_FLOAT_EQ(rect.localPosition.x, 5);
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerOnly) {
  auto& rect = RectOf(MakeRect("Child", parent, {10, 10, 100, 100}));
  rect.SetOffsetMin({20, 30});
  // The upper-right corner stays at (110, 110), which leaves 110 - 20 = 90 by 110 - 30 = 80.
  ExpectRectNear(rect.ScreenRect(), {20, 30, 90, 80});
  rect.SetOffsetMax({150, 120});
  // Now the lower-left corner stays: 150 - 20 = 130 by 120 - 30 = 90.
  ExpectRectNear(rect.ScreenRect(), {20, 30, 130, 90});
  EXPECT_FLOAT_EQ(rect.offsetMin().x, 20);
  EXPECT_FLOAT_EQ(rect.offsetMax().y, 120);
}

}  // namespace
}  // namespace pelko
