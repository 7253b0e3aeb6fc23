/*
 * Checks a row of star toggles that act together as a rating, set by presses, by code or by a
 * timed animation. A press on a star reaches the rating component through the toggle's listener,
 * and the component then sets the stars and the number label to match. Tests compare three views
 * of the same value: currentRating, the lit stars and the label's text. They also check that the
 * flags that hold off input are released again afterwards.
 */
#include "ui/toggle_rating.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {
namespace {

struct ToggleRatingTest : ::testing::Test {
  Engine engine;
  ToggleRating* rating = nullptr;
  std::vector<Toggle*> stars;

  ToggleRatingTest() {
    GameObject& row = GameObject::Create("Stars");
    row.AddComponent<ToggleGroup>().allowSwitchOff = true;
    for (int i = 0; i < 5; ++i) {
      stars.push_back(&GameObject::Create("Star" + std::to_string(i), &row).AddComponent<Toggle>());
    }
    // The stars exist before the rating component is added, and the frame below lets it start
    // before a test presses one.
    rating = &row.AddComponent<ToggleRating>();
    rating->ratingNumber = &GameObject::Create("Number").AddComponent<RichLabel>();
    // The dash marks a number that has not been written yet; the animation test relies on it as
    // the value before the first star.
    rating->ratingNumber->SetText("-");
    engine.Step(1 / 60.f);
  }

  // What a click does: flip the star and tell its listeners.
  void Press(int index) {
    stars[static_cast<std::size_t>(index)]->SetIsOn(!stars[static_cast<std::size_t>(index)]->isOn);
  }
  [[nodiscard]] std::vector<bool> Lit() const {
    std::vector<bool> lit;
    for (Toggle* star : stars) lit.push_back(star->isOn);
    return lit;
  }
  [[nodiscard]] std::string Number() const { return rating->ratingNumber->GetText(); }
};

TEST_F(ToggleRatingTest, PressingAStarSetsTheRatingToItsPosition) {
  // Ratings are one more than the star's index, so index 2 gives 3.
  Press(2);
  EXPECT_EQ(rating->currentRating, 3);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(Number(), "3");
  Press(0);  // already on: the press turns it off, the rating still becomes 1
  EXPECT_EQ(rating->currentRating, 1);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(Number(), "1");
  EXPECT_FALSE(rating->isChanging);
}

TEST_F(ToggleRatingTest, CodeSetsClampToTheStarsAndZeroKeepsTheNumber) {
  // Only the stars are limited: 9 lights all five, yet the label and its text keep the 9. Zero
  // puts the stars out without touching the text.
  rating->SetRating(9, false);
  EXPECT_EQ(Lit(), std::vector<bool>(5, true));
  EXPECT_EQ(Number(), "9");
  rating->SetRating(0, false);
  EXPECT_EQ(Lit(), std::vector<bool>(5, false));
  EXPECT_EQ(Number(), "9");
  EXPECT_EQ(rating->currentRating, 0);
}

TEST_F(ToggleRatingTest, ReadOnlyStarsFlipBackAndTheRevertHoldEndsAfterAQuarterSecond) {
  rating->SetRating(2, false);
  rating->canTouch = false;
  // Star 3 was off and star 0 below was on, so the reverts are checked in both directions. No time
  // passes between the two presses, so the second falls within the hold begun by the first.
  Press(3);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
  Press(0);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(rating->currentRating, 2);
  EXPECT_TRUE(rating->forceChangeIsOn);
  // The checks at 0.2 s and 0.3 s lie on either side of the quarter second.
  engine.RunFor(0.2);
  EXPECT_TRUE(rating->forceChangeIsOn);
  engine.RunFor(0.1);
  EXPECT_FALSE(rating->forceChangeIsOn);
  Press(4);  // a later press is reverted again
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(ToggleRatingTest, AnimatedRatingLightsOneStarEveryQuarterSecond) {
  rating->SetRating(4, true);
  EXPECT_TRUE(rating->isChanging);
  std::vector<std::string> numbers;
  std::vector<double> times;
  const float step = 1 / 100.f;
  // The 200 frames cover 2 s, twice what four stars at 0.25 s each need.
  for (int frame = 0; frame < 200; ++frame) {
    engine.Step(step);
    if (numbers.empty() || numbers.back() != Number()) {
      numbers.push_back(Number());
      times.push_back(Time::time());
      // The dash stands for zero stars and is replaced first, because std::stoi throws on text
      // without digits.
      const int shown = std::stoi(Number() == "-" ? "0" : Number());
      int lit = 0;
      for (bool on : Lit()) lit += on ? 1 : 0;
      EXPECT_EQ(lit, shown) << "stars lit with the number " << shown;
    }
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"-", "1", "2", "3", "4"}));
  // Starts at the gap between "1" and "2". The first entry is when the dash was first seen, not a
  // change, so the gap after it says nothing about the pace.
  for (std::size_t i = 2; i < times.size(); ++i) {
    EXPECT_NEAR(times[i] - times[i - 1], 0.25, 1.5 * step);
  }
  EXPECT_FALSE(rating->isChanging);
  Press(0);  // the user can press again once it is done
  EXPECT_EQ(rating->currentRating, 1);
}

TEST_F(ToggleRatingTest, HidingMidAnimationLeavesTheStarsUsable) {
  rating->animateOnEnable = true;
  rating->SetRating(3, true);
  engine.StepFrames(3);
  // Hidden three frames in, with isChanging still true. Enabling must start over and finish, or
  // the flag would stay set and block the press below.
  rating->gameObject().SetActive(false);
  rating->gameObject().SetActive(true);  // replays the animation
  EXPECT_TRUE(rating->isChanging);
  // Three stars need about 0.75 s, so one second is enough.
  engine.RunFor(1.0);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_FALSE(rating->isChanging);
  Press(4);
  EXPECT_EQ(rating->currentRating, 5);
}

TEST(ToggleRating, RatingSetBeforeStartCollectsEachStarOnce) {
  Engine engine;
  GameObject& row = GameObject::Create("Stars");
  std::vector<Toggle*> stars;
  for (int i = 0; i < 3; ++i) {
    stars.push_back(&GameObject::Create("Star", &row).AddComponent<Toggle>());
  }
  // An inactive toggle is not counted as a star, so three of the four are collected.
  GameObject::Create("Hidden", &row).AddComponent<Toggle>().gameObject().SetActive(false);
  auto& rating = row.AddComponent<ToggleRating>();
  // The rating is set before the first frame, so the stars are needed before Start has run.
  // Collecting them again in Start would add a second listener to each star and handle a press
  // twice.
  rating.SetRating(2, false);
  engine.Step(1 / 60.f);
  EXPECT_EQ(rating.togglesSelected.size(), 3u);
  EXPECT_EQ(stars[0]->onValueChanged.ListenerCount(), 1u);
  stars[2]->SetIsOn(true);
  EXPECT_EQ(rating.currentRating, 3);
}

}  // namespace
}  // namespace pelko
