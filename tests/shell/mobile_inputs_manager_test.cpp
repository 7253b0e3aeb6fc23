/*
 * Feeds simulated finger movement to a swipe detector and collects its reports from the static
 * OnSwipe list. The detector compares the latest finger position with a reference position, picks
 * the axis with the larger move and reports a direction once that move exceeds 20 pixels. After a
 * report it drops further swipes for half a second, so tests either run the engine past this pause
 * or rely on it.
 */
#include "shell/mobile_inputs_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fingers.h"

namespace pelko {
namespace {

struct MobileInputsManagerTest : ::testing::Test {
  Engine engine;
  MobileInputsManager& manager = GameObject::Create("Inputs").AddComponent<MobileInputsManager>();
  testing::Fingers fingers{engine};
  std::vector<SwipeData> heard;
  CallbackList<const SwipeData&>::Token token =
      MobileInputsManager::OnSwipe().Add([this](const SwipeData& s) { heard.push_back(s); });

  // The list is static and outlives the fixture, while the listener writes into this fixture's
  // heard. It has to come off here, before the members are destroyed, or a later swipe would write
  // into a dead vector.
  ~MobileInputsManagerTest() override { MobileInputsManager::OnSwipe().Remove(token); }

  [[nodiscard]] std::vector<SwipeDirection> Directions() const {
    std::vector<SwipeDirection> directions;
    for (const SwipeData& s : heard) directions.push_back(s.Direction);
    return directions;
  }
};

struct SwipeCase {
  Vec2 move;
  SwipeDirection expected;  // Unknown: no swipe
};

TEST_F(MobileInputsManagerTest, ClassifiesOneMoveByTheLargerAxisPastTheStrictMinimum) {
  // The minimum is strict: 20 is no swipe, 20.5 is. Each axis is measured alone, since {20, 20} is
  // about 28 pixels long and still gives nothing. When both axes are equal, as in {30, 30}, the
  // horizontal one wins.
  const SwipeCase cases[] = {
      {{25, 10}, SwipeDirection::Right},   {{-25, 10}, SwipeDirection::Left},
      {{3, 21}, SwipeDirection::Up},       {{3, -21}, SwipeDirection::Down},
      {{20, 0}, SwipeDirection::Unknown},  {{0, -20}, SwipeDirection::Unknown},
      {{20, 20}, SwipeDirection::Unknown}, {{20.5f, 0}, SwipeDirection::Right},
      {{30, 30}, SwipeDirection::Right},   {{-30, -30}, SwipeDirection::Left},
      {{-30, 30}, SwipeDirection::Left},
  };
  const Vec2 from{500, 800};
  for (const SwipeCase& c : cases) {
    heard.clear();
    fingers.Swipe(from, from + c.move);
    engine.RunFor(0.6);  // past any pause
    SCOPED_TRACE(::testing::Message() << "move " << c.move.x << ", " << c.move.y);
    if (c.expected == SwipeDirection::Unknown) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Direction, c.expected);
    EXPECT_EQ(heard[0].StartPosition.x, from.x + c.move.x);  // the latest position
    EXPECT_EQ(heard[0].EndPosition.x, from.x);               // the reference position
    EXPECT_EQ(manager.GetCurrentSwipeDirection(), c.expected);
    EXPECT_EQ(manager.GetLastSwipeDirection(), c.expected);
  }
}

TEST_F(MobileInputsManagerTest, ASecondSwipeWithinTheHalfSecondPauseIsDropped) {
  fingers.Swipe({500, 800}, {560, 800});
  fingers.Swipe({500, 800}, {440, 800});
  EXPECT_EQ(Directions(), std::vector<SwipeDirection>{SwipeDirection::Right});
  EXPECT_TRUE(manager.waitingForDetectSwipe());
  engine.RunFor(0.35);  // the third swipe moves 0.45 s after the first
  fingers.Swipe({500, 800}, {440, 800});
  EXPECT_EQ(Directions(), std::vector<SwipeDirection>{SwipeDirection::Right});
  // This takes the time past 0.5 s from the first swipe. The dropped swipes did not restart the
  // pause, or the detector would still be waiting.
  engine.RunFor(0.1);
  EXPECT_FALSE(manager.waitingForDetectSwipe());
  fingers.Swipe({500, 800}, {440, 800});
  EXPECT_EQ(Directions(),
            (std::vector<SwipeDirection>{SwipeDirection::Right, SwipeDirection::Left}));
}

TEST_F(MobileInputsManagerTest, ASlowDragAddsUpUntilItPassesTheMinimum) {
  fingers.Down({100, 100});
  // Four moves of 5 add up to 20, which the strict minimum refuses. The reference must stay at y
  // 100 meanwhile; if it followed the finger, each move would count as 5 and the drag would never
  // become a swipe.
  for (int i = 1; i <= 4; ++i) fingers.MoveTo({100, 100.0f + 5.0f * static_cast<float>(i)});
  EXPECT_TRUE(heard.empty());  // 20 pixels: not yet
  fingers.MoveTo({100, 125});
  EXPECT_EQ(Directions(), std::vector<SwipeDirection>{SwipeDirection::Up});
  fingers.Up();
}

TEST_F(MobileInputsManagerTest, OnlyAfterReleaseWaitsForTheLift) {
  manager.detectSwipeOnlyAfterRelease = true;
  fingers.Down({100, 100});
  // 60 pixels is well past the minimum, so the silence comes from the flag and not from the
  // distance.
  fingers.MoveTo({40, 100});
  EXPECT_TRUE(heard.empty());
  fingers.Up();
  EXPECT_EQ(Directions(), std::vector<SwipeDirection>{SwipeDirection::Left});
}

TEST_F(MobileInputsManagerTest, HidingTheManagerDuringThePauseDoesNotBlockSwipesForGood) {
  fingers.Swipe({500, 800}, {560, 800});
  // Hiding the manager cuts the pause off, so it must be cleared as well; the next swipe follows
  // at once, without the half second having passed.
  manager.gameObject().SetActive(false);
  manager.gameObject().SetActive(true);
  fingers.Swipe({500, 800}, {500, 700});
  EXPECT_EQ(Directions(),
            (std::vector<SwipeDirection>{SwipeDirection::Right, SwipeDirection::Down}));
}

TEST(MobileInputsManagerList, OnSwipeStartsWithOneEntrySoItIsNeverEmpty) {
  // This test uses no fixture, so the entry it finds is not the listener that the fixture adds.
  EXPECT_FALSE(MobileInputsManager::OnSwipe().empty());
}

}  // namespace
}  // namespace pelko
