/*
 * Builds small state machines on scene objects, steps an engine by exact frame counts and checks
 * which state the animator is in and what it did to its object. Triggers and parameters set
 * between frames take effect at the next step, when a transition out of the current state may use
 * them. State time then drives opacity, scale and hiding. The look-at tests add a handler
 * component that the animator calls back during the step. Most expected values depend on the
 * entering frame counting as time 0.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/anim_components.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {
namespace {

// The frame counts in these tests rely on a step of 1/60 s, so 30 frames make 0.5 s.
constexpr float kFrame = Engine::kDefaultStep;

// A panel that idles until "Hide" fades it out over half a second and hides it.
Animator& AddPanelAnimator(GameObject& panel) {
  auto& animator = panel.AddComponent<Animator>();
  // Order matters: the machine starts in the first state listed, so Idle has to come before Hide.
  animator.states = {
      {.name = "Idle", .length = 2.0f, .loop = true},
      {.name = "Hide",
       .length = 0.5f,
       .hideObjectOnEnd = true,
       .animateOpacity = true,
       .opacityFrom = 1,
       .opacityTo = 0},
  };
  animator.transitions = {{.from = "*", .to = "Hide", .trigger = "Hide"}};
  return animator;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // The fixture is rebuilt for each test, so no engine carries over. Objects are created without
  // naming it, yet its steps drive their components.
  Engine engine;
};

TEST_F(AnimatorTest, TriggerMovesToItsStateInTheSameFrameAndIsConsumed) {
  GameObject& panel = GameObject::Create("Panel");
  Animator& animator = AddPanelAnimator(panel);
  // This way back listens for the same trigger. If the trigger survived the first transition, the
  // second step would return the machine to Idle.
  animator.transitions.push_back({.from = "Hide", .to = "Idle", .trigger = "Hide"});
  animator.SetTrigger("Hide");
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  engine.Step(kFrame);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hide"));
  engine.Step(kFrame);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hide"))
      << "the trigger was used up by the first transition";
}

// Two triggers are pending before the second step, yet that step makes one move, Idle to Blink.
// The older "Idle" trigger becomes usable only in Blink and fires a frame later.
TEST_F(AnimatorTest, PendingTriggerWaitsForAStateThatTakesItAndResetTriggerDropsIt) {
  GameObject& loader = GameObject::Create("Loader");
  auto& animator = loader.AddComponent<Animator>();
  animator.states = {{.name = "Idle"}, {.name = "Blink", .length = 0.25f, .loop = true}};
  animator.transitions = {{.from = "Idle", .to = "Blink", .trigger = "Blink"},
                          {.from = "Blink", .to = "Idle", .trigger = "Idle"}};
  animator.SetTrigger("Idle");  // nothing takes it in Idle: it stays set
  engine.Step(kFrame);
  animator.SetTrigger("Blink");
  engine.Step(kFrame);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Blink"));
  engine.Step(kFrame);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle")) << "the old trigger fired";

  animator.SetTrigger("Blink");
  animator.ResetTrigger("Blink");
  engine.StepFrames(3);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST_F(AnimatorTest, CurrentStateReportsNameLengthClipAndNormalizedTime) {
  GameObject& panel = GameObject::Create("Panel");
  Animator& animator = AddPanelAnimator(panel);
  animator.states.push_back({.name = "Empty"});
  engine.StepFrames(31);  // 30 frames of Idle after the frame that entered it
  // Thirty frames are 0.5 s, and 0.5 of a 2 s clip gives a normalized time of 0.25.
  AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.name, "Idle");
  EXPECT_FLOAT_EQ(info.length, 2.0f);
  EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-4f);
  EXPECT_EQ(animator.CurrentClipLength(), 2.0f);

  // Play switches state at once; no step is needed before reading the new one.
  animator.Play("Empty");
  info = animator.GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.name, "Empty");
  EXPECT_FLOAT_EQ(info.length, 1.0f) << "a state without a clip runs for a nominal second";
  EXPECT_EQ(animator.CurrentClipLength(), std::nullopt) << "callers fall back to their 1 s";
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(1).name, "") << "there is only layer 0";

  // The capture has to exist before Play so that it receives the message. An unknown state name is
  // logged and the current state stays.
  Log::Capture log;
  animator.Play("Nowhere");
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().name, "Empty");
}

TEST_F(AnimatorTest, NotInitializedWhileInactiveOrWithoutStates) {
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  Animator& animator = AddPanelAnimator(hidden);
  // Two separate reasons for not being initialized are tried: an inactive object that has states,
  // and an active one that has none. Activating the first is enough, without a step.
  EXPECT_FALSE(animator.isInitialized());
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().length, 0.0f);
  auto& empty = GameObject::Create("Empty").AddComponent<Animator>();
  EXPECT_FALSE(empty.isInitialized());
  hidden.SetActive(true);
  EXPECT_TRUE(animator.isInitialized());
}

TEST_F(AnimatorTest, HideStateFadesTheCanvasGroupAndHidesTheObjectAfterItsLength) {
  GameObject& panel = GameObject::Create("Panel");
  auto& group = panel.AddComponent<CanvasGroup>();
  Animator& animator = AddPanelAnimator(panel);
  animator.SetTrigger("Hide");
  engine.Step(kFrame);  // enters Hide at time 0
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  // Fifteen frames are 0.25 s, half of the 0.5 s fade, so alpha is 0.5. The object must stay
  // active at 28 frames and be hidden by 31, about 0.517 s.
  engine.StepFrames(15);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-3f);
  engine.StepFrames(13);  // 28 frames: 0.467 s of 0.5 s
  EXPECT_TRUE(panel.activeSelf());
  engine.StepFrames(3);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);

  // Shown again, the machine starts over from its default state.
  panel.SetActive(true);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
  // One second is twice the length of Hide, so a leftover trigger or state would have hidden the
  // panel again by now.
  engine.RunFor(1.0);
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(AnimatorTest, OpacitySinkAndScaleFollowTheCurveOverTheState) {
  GameObject& button = GameObject::Create("Switch");
  auto& animator = button.AddComponent<Animator>();
  std::vector<float> opacities;
  animator.opacitySink = [&](float opacity) { opacities.push_back(opacity); };
  animator.states = {{.name = "Grow",
                      .length = 1.0f,
                      .animateOpacity = true,
                      .opacityFrom = 0,
                      .opacityTo = 1,
                      .animateScale = true,
                      .scaleFrom = {0, 0, 0},
                      .scaleTo = {2, 2, 2},
                      .curve = AnimatorCurve::EaseInOut}};
  // The first step only enters the state at time 0; the second brings it to 0.25 s. Smoothstep
  // then gives 3/16 - 2/64 = 0.15625, which scale multiplies by 2. Four more steps pass the end,
  // where the final values hold.
  engine.Step(0.25f);  // enters Grow
  engine.Step(0.25f);
  EXPECT_NEAR(button.transform().localScale.x, 2 * 0.15625f, 1e-5f);  // smoothstep(1/4)
  EXPECT_NEAR(opacities.back(), 0.15625f, 1e-5f);
  engine.StepFrames(4, 0.25f);
  EXPECT_EQ(button.transform().localScale, (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(opacities.back(), 1.0f);
  EXPECT_TRUE(button.activeSelf()) << "only states asked to hide do";
}

TEST_F(AnimatorTest, ParameterConditionsAndEndOfStateTransitions) {
  GameObject& book = GameObject::Create("Book");
  auto& animator = book.AddComponent<Animator>();
  animator.parameters = {{.name = "page", .type = AnimatorParameterType::Int, .defaultValue = 1}};
  animator.states = {{.name = "Closed"}, {.name = "Open", .length = 0.5f}, {.name = "Rest"}};
  animator.transitions = {
      {.from = "Closed",
       .to = "Open",
       .conditions = {{.parameter = "page", .mode = AnimatorConditionMode::Equals, .threshold = 2},
                      {.parameter = "ready", .mode = AnimatorConditionMode::If}}},
      {.from = "Open", .to = "Rest", .atEnd = true},
  };
  EXPECT_EQ(animator.GetInteger("page"), 1);
  animator.SetInteger("page", 2);
  // Both conditions must be true. "page" already equals 2, but "ready" is not among the declared
  // parameters and counts as false until it is set.
  engine.StepFrames(2);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Closed")) << "ready is still false";
  animator.SetBool("ready", true);
  engine.Step(kFrame);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Open"));
  // Unlike a trigger, an integer is not used up by the transition that tested it.
  EXPECT_EQ(animator.GetInteger("page"), 2);
  // After 29 frames Open has run 0.483 s of its 0.5 s; two more take it past the end, where the
  // atEnd transition needs no trigger.
  engine.StepFrames(29);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Open"));
  engine.StepFrames(2);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Rest"));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsState) {
  GameObject& panel = GameObject::Create("Panel");
  Animator& animator = AddPanelAnimator(panel);
  // With this set, disabling freezes the machine: 2 s pass, four times the length of Hide, and its
  // time is still 0, so the object is never hidden.
  animator.keepAnimatorStateOnDisable = true;
  animator.SetTrigger("Hide");
  engine.Step(kFrame);
  animator.SetEnabled(false);
  engine.RunFor(2.0);
  EXPECT_TRUE(panel.activeSelf());
  animator.SetEnabled(true);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Hide"));
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-6f);
}

// Stands in for a component that steers the head. It counts its calls and checks that the weight
// was cleared before it sets its own. The animator pointer is not owned and must be assigned
// before the first step with ikPass on, because the callback dereferences it.
class LookAtTarget : public Behaviour, public AnimatorIKHandler {
 public:
  Animator* animator = nullptr;
  float weight = 1;
  int passes = 0;
  void OnAnimatorIK(int layerIndex) override {
    ++passes;
    EXPECT_EQ(layerIndex, 0);
    EXPECT_EQ(animator->lookAtWeight(), 0.0f) << "the weight starts each pass at 0";
    animator->SetLookAtWeight(weight);
    animator->SetLookAtPosition({1, 2, 3});
  }
};

TEST_F(AnimatorTest, LookAtPassAsksTheObjectsHandlersEveryFrameOnlyWhenSwitchedOn) {
  GameObject& character = GameObject::Create("Character");
  auto& animator = character.AddComponent<Animator>();
  animator.states = {{.name = "Idle", .length = 1, .loop = true}};
  auto& follower = character.AddComponent<LookAtTarget>();
  follower.animator = &animator;
  engine.StepFrames(2);
  EXPECT_EQ(follower.passes, 0);

  animator.ikPass = true;
  // A weight of 3 is stored as 1, the upper limit.
  follower.weight = 3;  // clamped
  engine.StepFrames(2);
  EXPECT_EQ(follower.passes, 2);
  EXPECT_EQ(animator.lookAtWeight(), 1.0f);
  EXPECT_EQ(animator.lookAtPosition(), (Vec3{1, 2, 3}));

  // A disabled handler is skipped while the pass itself still runs, which is why the weight drops
  // back to 0.
  follower.SetEnabled(false);
  engine.Step(kFrame);
  EXPECT_EQ(follower.passes, 2);
  EXPECT_EQ(animator.lookAtWeight(), 0.0f) << "nobody set it this frame";
}

TEST_F(AnimatorTest, AHeadBoneNamedInsteadOfSetIsFoundDeepInAModelBuiltLaterAndTurned) {
  GameObject& character = GameObject::Create("Character");
  auto& animator = character.AddComponent<Animator>();
  animator.states = {{.name = "Idle", .length = 1, .loop = true}};
  animator.ikPass = true;
  animator.headBoneName = "Head";
  auto& follower = character.AddComponent<LookAtTarget>();
  follower.animator = &animator;
  // A failed search must not be final: the name is looked up again on a later step, once the model
  // exists.
  engine.Step(kFrame);
  EXPECT_EQ(animator.headBone.Get(), nullptr) << "no model yet";

  // The model arrives at run time: the head sits two levels down, after a branch without one.
  GameObject& model = GameObject::Create("Model", &character);
  GameObject::Create("Legs", &model);
  GameObject& spine = GameObject::Create("Spine", &model);
  GameObject& head = GameObject::Create("Head", &spine);
  GameObject& hat = GameObject::Create("Hat", &head);
  GameObject::Create("Head", &hat);  // deeper: the first one found is the spine's
  follower.weight = 1;
  engine.Step(kFrame);
  EXPECT_EQ(animator.headBone.Get(), &head.transform());
  // Looking at (1, 2, 3) from the origin: the head's forward axis points there.
  const Vec3 forward = head.transform().forward();
  // The vector (1, 2, 3) has length sqrt(1 + 4 + 9), so the unit direction is about (0.267, 0.535,
  // 0.802). It is reached fully because the weight is 1.
  const float length = std::sqrt(14.0f);
  EXPECT_NEAR(forward.x, 1 / length, 1e-3f);
  EXPECT_NEAR(forward.y, 2 / length, 1e-3f);
  EXPECT_NEAR(forward.z, 3 / length, 1e-3f);
}

TEST_F(AnimatorTest, ConfiguredFromSceneDataAndDrivenByOperationName) {
  // Registration has to come first, or the registry lookup by type name would find nothing.
  RegisterAnimComponents();
  const ComponentType* type = ComponentRegistry::Instance().Find("Animator");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("states"), nullptr);
  ASSERT_NE(type->FindField("transitions"), nullptr);

  GameObject& panel = GameObject::Create("Panel");
  auto& animator = panel.AddComponent<Animator>();
  Result<boost::json::value> states =
      ParseJsonText(R"([{"name":"Idle"},{"name":"Hide","length":0.25,"hideObjectOnEnd":true}])");
  Result<boost::json::value> transitions =
      ParseJsonText(R"([{"from":"*","to":"Hide","trigger":"Hide"}])");
  ASSERT_TRUE(states && transitions);
  // Read returns an error if there is one, so an empty result means success.
  ASSERT_FALSE(reflect::Read(*states, animator.states, nullptr).has_value());
  ASSERT_FALSE(reflect::Read(*transitions, animator.transitions, nullptr).has_value());

  ASSERT_TRUE(InvokeOperation(animator, "SetTrigger", Argument{std::string("Hide")}));
  // One frame is spent entering Hide; the others carry its time past the 0.25 s length.
  engine.RunFor(0.25 + 3 * kFrame);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace pelko
