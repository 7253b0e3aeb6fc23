#pragma once
// Animation state machines: a data-driven Animator component. It holds named states, each
// with a length, and transitions between them that named triggers and parameter conditions
// take. Instead of clips, a state drives a few effects over its length: the opacity of the
// object's CanvasGroup (or of any sink set in code), its local scale, and hiding the object
// when the state ends ("Hide" takes a panel away).
//
// Timing. The machine advances in LateUpdate with Time::deltaTime(), so triggers sent from
// any Update or routine of a frame are taken in that same frame. A state entered by a
// transition starts at time 0 and counts from the next frame; its end comes on the first
// frame at or past its length. One transition at most per frame; transitions from any
// state are tried before those of the current state, each list in order.
//
// A state's `length` is the length of its clip; 0 means it plays no clip. Such a state
// still runs for 1 s of normalized time (as callers' defaults expect), but CurrentClipLength
// reports none. When the object is re-enabled, the machine starts over from its default
// state (unless keepAnimatorStateOnDisable); parameters keep their values, pending triggers
// are dropped.
//
// Look-at pass: with `ikPass` set, every frame after the states advance the animator resets
// its look-at weight to 0 and calls OnAnimatorIK(0) on the active behaviours of its object
// that implement AnimatorIKHandler; they set the weight and position for that frame. There
// is no skeleton: the weight and position are what the machine reports to the scene.
//
//   auto& animator = panel.AddComponent<Animator>();
//   animator.states = {{.name = "Idle"}, {.name = "Hide", .length = 0.5f,
//                       .hideObjectOnEnd = true, .animateOpacity = true, .opacityFrom = 1,
//                       .opacityTo = 0}};
//   animator.transitions = {{.from = "*", .to = "Hide", .trigger = "Hide"}};
//   animator.SetTrigger("Hide");                       // the panel fades and hides in 0.5 s
//   float wait = animator.CurrentClipLength().value_or(1.0f);

#include <boost/describe.hpp>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace pelko {

enum class AnimatorCurve { Linear, EaseIn, EaseOut, EaseInOut };
BOOST_DESCRIBE_ENUM(AnimatorCurve, Linear, EaseIn, EaseOut, EaseInOut)

struct AnimatorState {
  std::string name{};
  float length = 0;  // seconds of its clip; 0: no clip
  float speed = 1;
  bool loop = false;
  bool hideObjectOnEnd = false;
  bool animateOpacity = false;
  float opacityFrom = 1;
  float opacityTo = 1;
  bool animateScale = false;
  Vec3 scaleFrom = Vec3::One();
  Vec3 scaleTo = Vec3::One();
  AnimatorCurve curve = AnimatorCurve::Linear;
};
BOOST_DESCRIBE_STRUCT(AnimatorState, (),
                      (name, length, speed, loop, hideObjectOnEnd, animateOpacity, opacityFrom,
                       opacityTo, animateScale, scaleFrom, scaleTo, curve))

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
BOOST_DESCRIBE_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

// A test of one parameter: If/IfNot for bools, the others compare ints and floats with
// `threshold`. A parameter never set reads 0 (false).
struct AnimatorCondition {
  std::string parameter{};
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};
BOOST_DESCRIBE_STRUCT(AnimatorCondition, (), (parameter, mode, threshold))

struct AnimatorTransition {
  std::string from{};  // a state's name; "*" (or empty): any state
  std::string to{};
  std::string trigger{};  // needed and consumed when set
  std::vector<AnimatorCondition> conditions{};
  bool atEnd = false;                // only once the current state has played to its end
  bool canTransitionToSelf = false;  // an any-state transition may restart the current state
};
BOOST_DESCRIBE_STRUCT(AnimatorTransition, (),
                      (from, to, trigger, conditions, atEnd, canTransitionToSelf))

enum class AnimatorParameterType { Float, Int, Bool };
BOOST_DESCRIBE_ENUM(AnimatorParameterType, Float, Int, Bool)

// A parameter's starting value; parameters set in code need no declaration.
struct AnimatorParameter {
  std::string name{};
  AnimatorParameterType type = AnimatorParameterType::Int;
  float defaultValue = 0;
};
BOOST_DESCRIBE_STRUCT(AnimatorParameter, (), (name, type, defaultValue))

struct AnimatorStateInfo {
  std::string name;          // empty before the machine has a state
  float length = 0;          // seconds; 0 before the machine has a state
  float normalizedTime = 0;  // 0 at the start, 1 at the end, past 1 while looping
  bool loop = false;
  [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Implemented by behaviours that take part in their animator's look-at pass.
class AnimatorIKHandler {
 public:
  virtual ~AnimatorIKHandler() = default;
  virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Behaviour {
 public:
  // Scene-configured.
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorParameter> parameters;
  std::string defaultState;  // empty: the first state
  bool keepAnimatorStateOnDisable = false;
  bool ikPass = false;  // run the look-at pass each frame
  // Turned towards the look-at position by the look-at weight after each pass (from its
  // pose before the first pass); none: the weight and position are only kept.
  Ref<Transform> headBone;
  // When headBone is unset: the descendant of this name, found at the first pass (a model
  // built at run time has no path a scene could name beforehand).
  std::string headBoneName;

  // Run time: receives the opacity of states that animate it. When unset, the opacity goes
  // to the object's CanvasGroup.
  std::function<void(float)> opacitySink;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to the state at once (time 0); an unknown name is logged and ignored.
  void Play(const std::string& stateName);

  void SetInteger(std::string_view name, int value);
  [[nodiscard]] int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;

  // Meant for OnAnimatorIK; the weight is clamped to 0..1 and reset before each pass.
  void SetLookAtWeight(float weight);
  void SetLookAtPosition(Vec3 position);
  [[nodiscard]] float lookAtWeight() const { return lookAtWeight_; }
  [[nodiscard]] Vec3 lookAtPosition() const { return lookAtPosition_; }

  // Active, enabled and playing a state.
  [[nodiscard]] bool isInitialized();
  // Only layer 0 exists; other layers answer an empty info.
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
  // The length of the clip the current state plays on layer 0; none when it plays none.
  [[nodiscard]] std::optional<float> CurrentClipLength(int layer = 0);

  BOOST_DESCRIBE_CLASS(Animator, (),
                       (states, transitions, parameters, defaultState, keepAnimatorStateOnDisable,
                        ikPass, headBone, headBoneName, SetTrigger, ResetTrigger, Play),
                       (), ())

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] bool EnsureState();
  void Enter(std::size_t state);
  void Advance(float deltaTime);
  void ApplyEffects(double progress);
  [[nodiscard]] bool TryTransitions();
  [[nodiscard]] bool Allows(const AnimatorTransition& transition) const;
  [[nodiscard]] double NumericValue(std::string_view name) const;
  [[nodiscard]] std::optional<std::size_t> FindState(std::string_view name) const;
  [[nodiscard]] double Duration() const;
  void ApplyDefaults();
  void RunLookAtPass();

  std::optional<std::size_t> current_;
  double time_ = 0;  // seconds into the current state (scaled by its speed)
  bool endReached_ = false;
  std::int64_t enteredFrame_ = -1;
  bool defaultsApplied_ = false;
  float lookAtWeight_ = 0;
  std::optional<Quat> headRest_;  // the head's own local rotation, before any look
  Vec3 lookAtPosition_;
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, double, std::less<>> values_;  // ints, bools (0/1) and floats
};

}  // namespace pelko
