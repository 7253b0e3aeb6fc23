/*
 * Checks when pulling a list past its edge asks for a refresh, and how the list recovers
 * afterwards. The tests place the content and call CheckRequestRefresh themselves instead of
 * dragging, while a persistent entry on OnRequestRefresh counts the requests. Time moves only when
 * a test runs the engine, so the return to rest can be examined halfway. The last test covers
 * ScrollViewTools on the same scene.
 */
#include "content/scroll_view_on_drag_for_refresh.h"

#include <gtest/gtest.h>

#include "content/scroll_view_tools.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::RectOf;

// A 400 × 600 list whose content, anchored to the top, is 1500 high, with a pull-to-refresh
// watcher, an indicator with a group opacity, and one scene-configured refresh entry.
class DragForRefreshTest : public ::testing::Test {
 protected:
  DragForRefreshTest() {
    scroll.viewport = &RectOf(view);
    auto& rect = content.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 1500};
    scroll.content = &rect;
    indicator.AddComponent<CanvasGroup>();
    refresh.thisScrollRect = &scroll;
    refresh.thisContent = &rect;
    refresh.dragForRefreshIconImage = &indicator;
    refresh.OnRequestRefresh.AddPersistent(
        {&view, "Feed.ShowPosts", [this](Object&) { ++requests; }});
    // One frame lets the components start, which is when the indicator gets hidden.
    engine.StepFrames(1);
  }
  // Puts the content where a drag would have it and reports the change, as the scroll
  // view does.
  void PullTo(float y) {
    // The content hangs from the top edge, so a negative y means it has been pulled down below its
    // resting place.
    scroll.content->anchoredPosition = {0, y};
    refresh.CheckRequestRefresh(scroll.normalizedPosition());
  }
  [[nodiscard]] float IndicatorAlpha() const {
    return indicator.GetComponent<CanvasGroup>()->alpha;
  }

  // Members are built in this order and later ones use earlier ones: view needs canvas, and
  // scroll, content and refresh need view. The constructor body then wires them together.
  Engine engine;
  GameObject& canvas = MakeCanvas();
  GameObject& view = MakeImageRect("Scroll", canvas, {0, 0, 400, 600});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = GameObject::Create("Content", &view);
  GameObject& indicator = GameObject::Create("DragForRefreshIconImageContainer", &content);
  ScrollViewOnDragForRefresh& refresh = view.AddComponent<ScrollViewOnDragForRefresh>();
  int requests = 0;
};

// Exactly 400 is not enough and 400.5 is. The request disarms the watcher, so the pull to 600 is
// ignored. After 0.5 s the content is nearly back but still disarmed; by 1.1 s it is at rest and
// can fire again.
TEST_F(DragForRefreshTest, StrictThresholdFiresOnceThenReturnsToRestAndRearms) {
  EXPECT_FALSE(indicator.activeSelf()) << "hidden when started";
  PullTo(-400);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(refresh.canRequestRefresh);
  PullTo(-400.5f);
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(refresh.canRequestRefresh);
  PullTo(-600);  // a second pull while returning
  EXPECT_EQ(requests, 1);

  engine.RunFor(0.5);
  EXPECT_FALSE(refresh.canRequestRefresh);
  EXPECT_GT(scroll.content->anchoredPosition.y, -100) << "most of the way back early on";
  engine.RunFor(0.6);
  EXPECT_TRUE(refresh.canRequestRefresh);
  EXPECT_NEAR(scroll.content->anchoredPosition.y, 0, 1);
  PullTo(-450);
  EXPECT_EQ(requests, 2);
}

TEST_F(DragForRefreshTest, IndicatorFadesWithThePullAndHidesAboveTheShowLine) {
  PullTo(-200);
  EXPECT_TRUE(indicator.activeSelf());
  // The opacity is the pull's share of the 400 needed for a refresh: 200 / 400 = 0.5.
  EXPECT_FLOAT_EQ(IndicatorAlpha(), 0.5f);
  PullTo(-100);
  EXPECT_FALSE(indicator.activeSelf());
}

TEST_F(DragForRefreshTest, RunTimeListenersAloneDoNotFire) {
  refresh.OnRequestRefresh.persistent().clear();
  int heard = 0;
  refresh.OnRequestRefresh.AddListener([&] { ++heard; });
  PullTo(-500);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(refresh.canRequestRefresh) << "the request itself still happens";
}

TEST_F(DragForRefreshTest, HorizontalModeCountsTheNormalisedOverPullPastTheLeftEnd) {
  refresh.currentOrientationDragForRefresh =
      ScrollViewOnDragForRefresh::OrientationDragForRefresh::Horizontal;
  // Across, the position passed in decides and the content is not moved: -0.1 is still on the
  // line, -0.11 is past it.
  refresh.CheckRequestRefresh({-0.1f, 1});
  EXPECT_EQ(requests, 0);
  refresh.CheckRequestRefresh({-0.11f, 1});
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(indicator.activeSelf()) << "no indicator across";
}

TEST_F(DragForRefreshTest, ToolsPutTheViewAtTheTopAndRightEndEachTimeItIsShown) {
  // The width adds to the stretched anchors, giving 400 + 400 = 800, while the height stays 1500.
  RectOf(content).sizeDelta = {400, 1500};  // wider than the view as well
  auto& tools = view.AddComponent<ScrollViewTools>();
  tools.resetPositionXOnEnable = true;
  tools.resetPositionYOnEnable = true;
  for (int shown = 0; shown < 2; ++shown) {
    // Starting from the bottom left makes each showing do the move again, not just the first.
    scroll.SetNormalizedPosition({0, 0});
    view.SetActive(false);
    view.SetActive(true);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1, 1e-4f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace pelko
