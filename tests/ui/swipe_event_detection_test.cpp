/*
 * Checks how drags and taps on a widget turn into swipe and click events. One test passes
 * hand-made pointer data straight to the drag handlers to cover the threshold exactly; the other
 * moves a simulated finger, so events travel through the event system. Both read the list of names
 * that the fixture's listeners fill, which shows the order and any double call.
 */
#include "ui/swipe_event_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/widget_test_support.h"
#include "support/fingers.h"

namespace pelko {
namespace {

struct SwipeEventDetectionTest : ::testing::Test {
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  EventSystem& system = events.AddComponent<EventSystem>();
  GameObject& canvas = testing::MakeCanvas();
  GameObject& pad = testing::MakeImageRect("Pad", canvas, {0, 0, 600, 600});
  SwipeEventDetection& detection = pad.AddComponent<SwipeEventDetection>();
  std::vector<std::string> heard;

  SwipeEventDetectionTest() {
    detection.onSwipeLeft.AddListener([this] { heard.push_back("left"); });
    detection.onSwipeRight.AddListener([this] { heard.push_back("right"); });
    detection.onSwipeTop.AddListener([this] { heard.push_back("top"); });
    detection.onSwipeDown.AddListener([this] { heard.push_back("down"); });
    detection.onPointerClick.AddListener([this] { heard.push_back("click"); });
    engine.Step(Engine::kDefaultStep);
  }
};

struct DragCase {
  Vec2 lastMove;
  const char* expected;  // "" for nothing
};

TEST_F(SwipeEventDetectionTest, TheLastMovementPicksTheListAgainstTheThreshold) {
  // A swipe needs 5 or more along one axis and less than 5 along the other. So (5, 0) is right and
  // (4.9, 0) is nothing, while (-5, 4.9) is left but (6, 6) is nothing because both axes reach the
  // threshold. Positive y means top.
  const DragCase cases[] = {
      {{4, 1}, ""},         {{-6, 2}, "left"}, {{5, 0}, "right"},
      {{-5, 4.9f}, "left"}, {{0, 5}, "top"},   {{1, -7}, "down"},
      {{6, 6}, ""},         {{4.9f, 0}, ""},   {{0, -4.9f}, ""},
  };
  for (const DragCase& c : cases) {
    heard.clear();
    PointerEventData data;
    // The large early movement must not count. Summed with the last one, both axes would pass 5
    // and every case would come out empty. It must still be kept in dragBegin, which is checked
    // below.
    data.delta = {40, 40};
    detection.OnBeginDrag(data);
    detection.OnDrag(data);
    data.delta = c.lastMove;
    detection.OnDrag(data);
    detection.OnEndDrag(data);
    SCOPED_TRACE(::testing::Message() << "last move " << c.lastMove.x << ", " << c.lastMove.y);
    EXPECT_EQ(heard, std::string(c.expected).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.expected});
    EXPECT_EQ(detection.dragBegin.x, 40);
  }
}

TEST_F(SwipeEventDetectionTest, AFingerFlickOnTheWidgetSwipesAndASlowStopDoesNot) {
  testing::Fingers fingers(engine);
  fingers.Swipe({300, 300}, {60, 300}, 6);  // 40 pixels an event
  EXPECT_EQ(heard, std::vector<std::string>{"left"});

  heard.clear();
  fingers.Down({100, 300});
  fingers.MoveTo({400, 300});  // far, but the last movement before the lift is small
  // The finger has travelled 300 pixels, but the last movement is only (3, 1), below 5 on both
  // axes. The empty list also shows that a drag does not end as a click.
  fingers.MoveTo({403, 301});
  fingers.Up();
  EXPECT_TRUE(heard.empty());

  fingers.Down({300, 300});
  fingers.Up();
  EXPECT_EQ(heard, std::vector<std::string>{"click"});
}

}  // namespace
}  // namespace pelko
