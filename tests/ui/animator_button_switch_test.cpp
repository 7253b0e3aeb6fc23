/*
 * Drives a button-operated switch through presses, simulated time and enable changes, and checks
 * which objects are active, which state an animator is in and the switch's own flags. The fixture
 * builds three objects whose entries differ in their show and hide flags, plus an animator that
 * follows two triggers. Each check reads the state left by the steps before it, so the order of
 * presses and waits matters. A component that steps an integer animator parameter is tested
 * separately, with its own engine.
 */
#include "ui/animator_button_switch.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

struct AnimatorButtonSwitchTest : ::testing::Test {
  Engine engine;
  GameObject& host = GameObject::Create("Switch");
  Button& button = host.AddComponent<Button>();
  GameObject& onOnly = GameObject::Create("OnOnly");    // shown by switching on, never hidden
  GameObject& both = GameObject::Create("Both");        // shown on, hidden off, shown by Reset
  GameObject& offOnly = GameObject::Create("OffOnly");  // hidden by switching off
  Animator& arrow = GameObject::Create("Arrow").AddComponent<Animator>();
  AnimatorButtonSwitch* toggle = nullptr;

  AnimatorButtonSwitchTest() {
    arrow.states = {{.name = "Closed"}, {.name = "Open"}};
    arrow.transitions = {{.from = "*", .to = "Open", .trigger = "Open"},
                         {.from = "*", .to = "Closed", .trigger = "Close"}};
    // The switch is added while its host is inactive, so the list is in place before activation
    // runs Reset over it.
    host.SetActive(false);
    toggle = &host.AddComponent<AnimatorButtonSwitch>();
    // An entry reads: object, show when switching on, hide when switching off, animator, trigger
    // for on, trigger for off.
    toggle->switchList = {{&onOnly, true, false, &arrow, "Open", "Close"},
                          {&both, true, true, nullptr, "", ""},
                          {&offOnly, false, true, nullptr, "", ""}};
    host.SetActive(true);  // enabled: Reset
    engine.Step(Engine::kDefaultStep);
  }
  [[nodiscard]] std::string ArrowState() { return arrow.GetCurrentAnimatorStateInfo().name; }
};

TEST_F(AnimatorButtonSwitchTest, EnablingResetsTheSwitchOffWithOnEntriesHiddenAndOffEntriesShown) {
  EXPECT_FALSE(toggle->switchOn);
  EXPECT_FALSE(onOnly.activeSelf());
  EXPECT_TRUE(both.activeSelf());  // hidden as an "on" entry, then shown as an "off" one
  EXPECT_TRUE(offOnly.activeSelf());
}

TEST_F(AnimatorButtonSwitchTest, APressWithinTheTransitionIsIgnoredAndTheNextOneSwitchesBack) {
  button.Press();
  // switchOn flips within the press itself; the frame gives the animator time to act on the
  // trigger before its state is read.
  engine.Step(Engine::kDefaultStep);
  EXPECT_TRUE(toggle->switchOn);
  EXPECT_FALSE(toggle->canSwitch);
  EXPECT_TRUE(onOnly.activeSelf());
  EXPECT_TRUE(both.activeSelf());
  EXPECT_TRUE(offOnly.activeSelf());  // switching on shows; it hides nothing
  EXPECT_EQ(ArrowState(), "Open");

  // The lock still holds 0.9 s and one frame after the press and has ended 0.15 s later, so its
  // length is bracketed around one second without relying on an exact frame.
  engine.RunFor(0.9);
  button.Press();
  EXPECT_TRUE(toggle->switchOn);  // locked out

  engine.RunFor(0.15);
  EXPECT_TRUE(toggle->canSwitch);
  button.Press();
  engine.Step(Engine::kDefaultStep);
  EXPECT_FALSE(toggle->switchOn);
  EXPECT_TRUE(onOnly.activeSelf());  // not marked to hide when switched off
  EXPECT_FALSE(both.activeSelf());
  EXPECT_FALSE(offOnly.activeSelf());
  EXPECT_EQ(ArrowState(), "Closed");
}

TEST_F(AnimatorButtonSwitchTest, HidingMidTransitionLeavesTheSwitchUsableWhenShownAgain) {
  button.Press();
  // No time passes between the press and hiding, so canSwitch is still false here. Enabling has to
  // set it again, or the later press would be ignored.
  host.SetActive(false);
  host.SetActive(true);
  EXPECT_TRUE(toggle->canSwitch);
  EXPECT_FALSE(toggle->switchOn);  // Reset
  button.Press();
  EXPECT_TRUE(toggle->switchOn);
}

TEST(AnimatorParameterSumRest, AddsAndSubtractsOneFromTheNamedInteger) {
  Engine engine;
  GameObject& object = GameObject::Create("Panel");
  Animator& animator = object.AddComponent<Animator>();
  animator.parameters = {{.name = "Page", .type = AnimatorParameterType::Int, .defaultValue = 2}};
  auto& stepper = object.AddComponent<AnimatorParameterSumRest>();
  stepper.animator = &animator;
  engine.Step(Engine::kDefaultStep);
  // Expectations are relative to the value read after the first frame: from 2, two additions give
  // 4 and one subtraction gives 3.
  const int start = animator.GetInteger("Page");
  stepper.AddOneInt("Page");
  stepper.AddOneInt("Page");
  EXPECT_EQ(animator.GetInteger("Page"), start + 2);
  stepper.SubtractOneInt("Page");
  EXPECT_EQ(animator.GetInteger("Page"), start + 1);
}

}  // namespace
}  // namespace pelko
