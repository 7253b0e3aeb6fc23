#include "platform/widgets/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/button.h"
#include "platform/widgets/mask.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::Pointer;
using testing::RectOf;

// A 400 × 600 vertical list at the screen's lower-left corner whose content, anchored to
// the top, is 1500 high and holds one button row every 100 units.
class ScrollRectTest : public ::testing::Test {
 protected:
  ScrollRectTest() {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    scroll.horizontal = false;
    scroll.viewport = &RectOf(view);
    view.AddComponent<RectMask2D>();
    auto& rect = content.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 1500};
    scroll.content = &rect;
    for (int i = 0; i < 15; ++i) {
      GameObject& row = MakeImageRect("Row" + std::to_string(i), content,
                                      {0, 1400 - static_cast<float>(i) * 100, 400, 100});
      row.AddComponent<Button>().onClick.AddListener([this] { ++rowClicks; });
    }
    scroll.onValueChanged.AddListener([this](Vec2 at) { heard.push_back(at); });
    pointer.Step();
  }
  [[nodiscard]] float ContentY() const { return scroll.content->anchoredPosition.y; }

  Engine engine;
  GameObject& canvas = MakeCanvas();
  GameObject& view = MakeImageRect("Scroll", canvas, {0, 0, 400, 600});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = GameObject::Create("Content", &view);
  Pointer pointer{engine};
  int rowClicks = 0;
  std::vector<Vec2> heard;
};

TEST_F(ScrollRectTest, DragOnARowMovesTheContentAndClicksNoRow) {
  scroll.inertia = false;
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  pointer.DragTo({200, 100}, {200, 400}, 10);  // 30 px a frame; the drag starts on the first
  pointer.Release({200, 400});
  EXPECT_NEAR(ContentY(), 270, 1e-3f);
  EXPECT_EQ(rowClicks, 0);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 270.0f / 900.0f, 1e-4f);
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(heard.back().y, 1 - 270.0f / 900.0f, 2e-2f);

  pointer.Click({200, 300});
  EXPECT_EQ(rowClicks, 1);  // a tap still reaches the row
}

TEST_F(ScrollRectTest, NormalizedPositionMapsTopToOneAndBottomToZero) {
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(ContentY(), 900);
  scroll.SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(ContentY(), 450);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.5f);
  scroll.SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(ContentY(), 0);
  // The content is as wide as the view: horizontally it reads as the left end.
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);
}

TEST_F(ScrollRectTest, ElasticOverPullGivesWayLessThanThePointerAndSpringsBack) {
  pointer.DragTo({200, 700 - 100}, {200, 100}, 10);  // pull down 500 px past the top
  const float pulled = ContentY();
  EXPECT_LT(pulled, -100);
  EXPECT_GT(pulled, -450);  // rubber band: less than the pointer travelled
  EXPECT_GT(scroll.verticalNormalizedPosition(), 1);
  EXPECT_NEAR(scroll.OverPull().y, pulled, 1e-3f);

  pointer.Release({200, 100});
  pointer.Step();
  EXPECT_LT(ContentY(), pulled / 2);  // not at rest after one frame
  engine.RunFor(1.0);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-3f);
  EXPECT_NEAR(heard.back().y, 1, 1e-3f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtItsEdges) {
  scroll.movementType = ScrollRect::MovementType::Clamped;
  scroll.inertia = false;
  pointer.DragTo({200, 500}, {200, 100}, 10);
  EXPECT_FLOAT_EQ(ContentY(), 0);
  pointer.Release({200, 100});
  for (int i = 0; i < 2; ++i) {
    pointer.DragTo({200, 50}, {200, 590}, 10);  // 486 a drag once the first frame has begun it
    pointer.Release({200, 590});
  }
  EXPECT_FLOAT_EQ(ContentY(), 900);
}

TEST_F(ScrollRectTest, ReleasedFlingCoastsAndSlowsDown) {
  pointer.DragTo({200, 100}, {200, 400}, 5);  // 60 px a frame
  pointer.Release({200, 400});
  const float released = ContentY();
  EXPECT_GT(scroll.velocity.y, 100);
  engine.RunFor(0.25);
  const float coasted = ContentY();
  EXPECT_GT(coasted, released);
  const float speed = scroll.velocity.y;
  engine.RunFor(0.25);
  EXPECT_LT(scroll.velocity.y, speed);
}

TEST_F(ScrollRectTest, WheelDownShowsWhatLiesBelow) {
  pointer.Scroll({200, 300}, {0, -2});
  EXPECT_FLOAT_EQ(ContentY(), 2 * scroll.scrollSensitivity);
}

TEST_F(ScrollRectTest, DraggingIsOffOnAnAxisThatIsSwitchedOff) {
  scroll.vertical = false;
  pointer.DragTo({200, 100}, {200, 400}, 10);
  pointer.Release({200, 400});
  EXPECT_FLOAT_EQ(ContentY(), 0);
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportTakeNoHits) {
  // Row 6 lies at 0..-100, below the viewport, and the viewport clips it.
  RectOf(view).sizeDelta.y = 500;
  RectOf(view).anchoredPosition.y = 200;
  pointer.Step();
  pointer.Click({200, 150});
  EXPECT_EQ(rowClicks, 0);
}

}  // namespace
}  // namespace pelko
