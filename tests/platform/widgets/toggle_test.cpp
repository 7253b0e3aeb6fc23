/*
 * Drives three toggles of one ToggleGroup with simulated clicks and direct calls, checking which
 * are on and which listeners hear about it. The fixture lays them side by side, lets one frame
 * settle the group and clears the log, so a test starts with toggle 0 on and nothing heard. State
 * and notifications are checked apart, because a silent change alters one without the other.
 */
#include "platform/widgets/toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::Pointer;

class ToggleGroupTest : public ::testing::Test {
 protected:
  ToggleGroupTest() {
    events.AddComponent<EventSystem>();
    group = &canvas.AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      GameObject& object = MakeImageRect("T" + std::to_string(i), canvas,
                                         {static_cast<float>(i) * 100, 0, 100, 100});
      Toggle& toggle = object.AddComponent<Toggle>();
      toggle.SetGroup(group);
      // The index is captured by value, since the loop variable is gone by the time a listener
      // runs.
      toggle.onValueChanged.AddListener([this, i](bool on) { heard.push_back({i, on}); });
      toggles.push_back(&toggle);
    }
    pointer.Step();  // the group's start puts the first toggle on
    heard.clear();
  }
  [[nodiscard]] std::vector<bool> States() const {
    std::vector<bool> on;
    for (const Toggle* t : toggles) on.push_back(t->isOn);
    return on;
  }

  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  GameObject& canvas = MakeCanvas();
  Pointer pointer{engine};
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::pair<int, bool>> heard;
};

TEST_F(ToggleGroupTest, SwitchingOneOnSwitchesTheOthersOffAndNotifiesThem) {
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  pointer.Click({150, 50});
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
  // The order matters: the toggle going off is reported before the one coming on.
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
}

TEST_F(ToggleGroupTest, WithoutSwitchOffTheLastToggleOnStaysOnAndHearsTrue) {
  pointer.Click({50, 50});
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  // The click changes no state, yet the listener still hears true.
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{0, true}}));
}

TEST_F(ToggleGroupTest, WithSwitchOffEveryToggleCanBeOff) {
  group->allowSwitchOff = true;
  pointer.Click({50, 50});
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, SilentChangesNotifyNobodyButKeepTheGroupExclusive) {
  toggles[2]->SetIsOnWithoutNotify(true);
  // Toggle 0 went off as well, so exclusivity holds even when no listener is told.
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(heard.empty());
  // The argument suppresses notifications. All three end up off although allowSwitchOff was not
  // set here.
  group->SetAllTogglesOff(false);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(heard.empty());
}

TEST_F(ToggleGroupTest, CheckMarkIsShownOnlyWhileOn) {
  GameObject& mark = MakeImageRect("Mark", canvas, {0, 0, 10, 10});
  toggles[1]->graphic = mark.GetComponent<Image>();
  toggles[1]->SetIsOn(true);
  EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->EffectiveColor().a, 1);
  // Toggle 1 is never switched off directly: the group does it, and its mark must fade to alpha 0
  // as a result.
  toggles[0]->SetIsOn(true);
  EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->EffectiveColor().a, 0);
}

TEST_F(ToggleGroupTest, NonInteractableToggleIgnoresClicks) {
  toggles[1]->interactable = false;
  pointer.Click({150, 50});
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace pelko
