/*
 * Checks a label's text colour as it follows a toggle, either fading over about a second or
 * changing at once. Each test calls Start to set up the component and run the first frame, then
 * flips the toggle and reads the colour.
 */
#include "ui/ui_toggle_plus.h"

#include <gtest/gtest.h>

#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {
namespace {

constexpr Color kNormal{0.5f, 0.5f, 0.5f, 1};
constexpr Color kSelected{1, 0.8f, 0, 1};

struct UITogglePlusTest : ::testing::Test {
  Engine engine;
  GameObject& object = GameObject::Create("Toggle");
  Toggle& toggle = object.AddComponent<Toggle>();
  RichLabel& label = GameObject::Create("Label", &object).AddComponent<RichLabel>();
  UITogglePlus& plus = object.AddComponent<UITogglePlus>();

  void Start(bool animate, bool startOn = false) {
    toggle.isOn = startOn;
    plus.text = &label;
    plus.textColorNormal = kNormal;
    plus.textColorSelected = kSelected;
    plus.textColorAnimate = animate;
    // Black is neither of the two colours, so any write by the component shows.
    label.color = {0, 0, 0, 1};
    engine.Step(Engine::kDefaultStep);
  }
};

TEST_F(UITogglePlusTest, TurnedOnItFadesFromTheNormalToTheSelectedColourInAboutASecond) {
  Start(true);
  toggle.SetIsOn(true);
  EXPECT_EQ(label.color, kNormal);  // the fade starts at once, at t = 0
  engine.RunFor(0.5);
  // Halfway, green has gone from 0.5 towards 0.8 and should be near 0.65.
  EXPECT_NEAR(label.color.g, 0.5f + 0.3f * 0.5f, 0.02f);
  // The total is now 1.05 s. The comparison is exact, so the fade must end on the selected colour
  // itself.
  engine.RunFor(0.55);
  EXPECT_EQ(label.color, kSelected);
  toggle.SetIsOn(false);
  engine.RunFor(1.1);
  EXPECT_EQ(label.color, kNormal);
}

TEST_F(UITogglePlusTest, WithoutAnimationTheColourChangesAtOnceAndAToggleOnAtStartIsApplied) {
  Start(false, true);
  EXPECT_EQ(label.color, kSelected);
  toggle.SetIsOn(false);
  EXPECT_EQ(label.color, kNormal);
}

TEST_F(UITogglePlusTest, WithoutALabelNothingChanges) {
  Start(false);
  plus.text = nullptr;
  toggle.SetIsOn(true);
  // Still black: a toggle that is off at the start does not write the normal colour either.
  EXPECT_EQ(label.color, (Color{0, 0, 0, 1}));
}

}  // namespace
}  // namespace pelko
