/*
 * Plays one state at a time on its object, driving opacity and scale from the state's progress.
 * Setters only record triggers and parameter values; LateUpdate acts on them by making sure a
 * state exists, advancing it, trying transitions and then running the optional look-at pass. Every
 * state starts through Enter, be it the default one, a transition's target or one named to Play,
 * which does not wait for the next update. A trigger stays pending until a transition uses it,
 * ResetTrigger removes it or OnEnable clears it.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rotation_math.h"
#include "platform/engine/transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

namespace {

// A state without a clip still lasts this long in normalized time.
constexpr double kNoClipDuration = 1.0;

float Ease(AnimatorCurve curve, float t) {
  switch (curve) {
    case AnimatorCurve::EaseIn:
      return t * t;
    case AnimatorCurve::EaseOut:
      return t * (2 - t);
    case AnimatorCurve::EaseInOut:
      return t * t * (3 - 2 * t);
    case AnimatorCurve::Linear:
      break;
  }
  return t;
}

bool IsAnyState(std::string_view from) {
  return from.empty() || from == "*";
}

}  // namespace

void Animator::SetTrigger(const std::string& name) {
  triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
  if (auto found = triggers_.find(name); found != triggers_.end()) triggers_.erase(found);
}

void Animator::Play(const std::string& stateName) {
  const std::optional<std::size_t> state = FindState(stateName);
  if (!state) {
    Log::Warning("Animator on {}: no state named \"{}\"", gameObject().Path(), stateName);
    return;
  }
  // Needed here because EnsureState skips the defaults once a state is current, as it is after
  // Enter.
  ApplyDefaults();
  Enter(*state);
}

void Animator::SetInteger(std::string_view name, int value) {
  values_.insert_or_assign(std::string(name), value);
}

int Animator::GetInteger(std::string_view name) const {
  // Integers, bools and floats share one table, so a parameter can be read as another kind: 2.6
  // set as a float reads as 3 here, and true reads as 1.
  return static_cast<int>(std::lround(NumericValue(name)));
}

void Animator::SetBool(std::string_view name, bool value) {
  values_.insert_or_assign(std::string(name), value ? 1.0 : 0.0);
}

bool Animator::GetBool(std::string_view name) const {
  return NumericValue(name) != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  values_.insert_or_assign(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  return static_cast<float>(NumericValue(name));
}

// Not a pure query: with no current state it enters the starting one and applies that state's
// opening opacity and scale.
bool Animator::isInitialized() {
  return isActiveAndEnabled() && EnsureState();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
  if (layer != 0 || !isInitialized()) return {};
  const AnimatorState& state = states[*current_];
  const double duration = Duration();
  // The normalized time is not wrapped: a looping state 2 s long reports 2.5 after 5 s at speed 1.
  return {state.name, static_cast<float>(duration), static_cast<float>(time_ / duration),
          state.loop};
}

std::optional<float> Animator::CurrentClipLength(int layer) {
  if (layer != 0 || !isInitialized()) return std::nullopt;
  const float length = states[*current_].length;
  if (length <= 0) return std::nullopt;
  return length;
}

void Animator::OnEnable() {
  if (keepAnimatorStateOnDisable) return;
  // Without a current state the next EnsureState starts again from the default one. Parameter
  // values are left alone, so they outlive a disable.
  current_.reset();
  triggers_.clear();
}

void Animator::LateUpdate() {
  if (!EnsureState()) return;
  // A state entered this frame already shows its start; counting this frame's delta as well would
  // skip its beginning.
  if (enteredFrame_ != Time::frameCount()) Advance(Time::deltaTime());
  if (!isActiveAndEnabled()) return;  // the state's end hid the object
  // At most one transition is taken per frame, and the state it enters begins to advance on the
  // next one.
  static_cast<void>(TryTransitions());
  if (ikPass) RunLookAtPass();
}

void Animator::RunLookAtPass() {
  // The weight lasts for one pass, so a handler has to set it each time; otherwise the head
  // returns to its rest pose.
  lookAtWeight_ = 0;
  for (AnimatorIKHandler* handler : gameObject().GetComponents<AnimatorIKHandler>()) {
    const auto* behaviour = dynamic_cast<const Behaviour*>(handler);
    if (behaviour && !behaviour->isActiveAndEnabled()) continue;
    handler->OnAnimatorIK(0);
  }
  if (!headBone && !headBoneName.empty()) {
    if (GameObject* found = gameObject().FindDescendant(headBoneName)) {
      headBone = &found->transform();
    }
  }
  Transform* head = headBone.Get();
  if (!head) return;
  if (!headRest_) headRest_ = head->localRotation;
  // Each pass turns from the recorded rest pose. Starting from last frame's result would add up: a
  // weight of 0.5 would close half the remaining angle every frame instead of holding halfway.
  head->localRotation = *headRest_;
  if (lookAtWeight_ <= 0) return;
  const Quat rest = head->rotation();
  const Quat look = LookRotation(lookAtPosition_ - head->position());
  head->SetRotation(Slerp(rest, look, lookAtWeight_));
}

void Animator::SetLookAtWeight(float weight) {
  lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetLookAtPosition(Vec3 position) {
  lookAtPosition_ = position;
}

bool Animator::EnsureState() {
  // The range check covers a `states` list that shrank after the state was entered.
  if (current_ && *current_ < states.size()) return true;
  if (states.empty()) return false;
  ApplyDefaults();
  std::size_t start = 0;
  if (!defaultState.empty()) {
    if (const auto found = FindState(defaultState)) {
      start = *found;
    } else {
      Log::Warning("Animator on {}: default state \"{}\" does not exist; starting with \"{}\"",
                   gameObject().Path(), defaultState, states.front().name);
    }
  }
  Enter(start);
  return true;
}

void Animator::ApplyDefaults() {
  if (defaultsApplied_) return;
  defaultsApplied_ = true;
  for (const AnimatorParameter& parameter : parameters) {
    values_.emplace(parameter.name, parameter.defaultValue);  // values set in code win
  }
}

void Animator::Enter(std::size_t state) {
  current_ = state;
  time_ = 0;
  endReached_ = false;
  enteredFrame_ = Time::frameCount();
  // Shows the start values at once, so the object is not drawn with what the previous state left
  // behind.
  ApplyEffects(0);
}

// Always above zero, because callers divide by it.
double Animator::Duration() const {
  const float length = states[*current_].length;
  return length > 0 ? length : kNoClipDuration;
}

void Animator::Advance(float deltaTime) {
  const AnimatorState& state = states[*current_];
  // A negative speed counts as 0, so a state can stand still but not run backwards.
  time_ += static_cast<double>(deltaTime) * std::max(0.0f, state.speed);
  const double progress = time_ / Duration();
  // At progress 2.5 a looping state shows 0.5, while any other holds its end values at 1.
  ApplyEffects(state.loop ? progress - std::floor(progress) : std::min(progress, 1.0));
  if (endReached_ || progress < 1) return;
  // Set once per entry, for looping states too: their atEnd transitions are open from the end of
  // the first pass.
  endReached_ = true;
  if (state.hideObjectOnEnd && !state.loop) {
    ApplyEffects(1);
    gameObject().SetActive(false);
  }
}

void Animator::ApplyEffects(double progress) {
  const AnimatorState& state = states[*current_];
  const float eased = Ease(state.curve, static_cast<float>(progress));
  if (state.animateOpacity) {
    const float opacity = state.opacityFrom + (state.opacityTo - state.opacityFrom) * eased;
    // A sink takes the opacity in place of the CanvasGroup; with neither, the value is dropped.
    if (opacitySink) {
      opacitySink(opacity);
    } else if (auto* group = gameObject().GetComponent<CanvasGroup>()) {
      group->alpha = opacity;
    }
  }
  if (state.animateScale) {
    transform().localScale = state.scaleFrom + (state.scaleTo - state.scaleFrom) * eased;
  }
}

bool Animator::TryTransitions() {
  const auto take = [&](const AnimatorTransition& transition) {
    const std::optional<std::size_t> target = FindState(transition.to);
    if (!target) {
      Log::Warning("Animator on {}: transition to missing state \"{}\"", gameObject().Path(),
                   transition.to);
      return false;
    }
    // Used up only when the transition is really taken. A missing target returns earlier, leaves
    // the trigger pending and lets the search go on.
    if (!transition.trigger.empty()) ResetTrigger(transition.trigger);
    Enter(*target);
    return true;
  };
  const std::string& currentName = states[*current_].name;
  // Transitions from any state go first, so they win over those of the current state wherever they
  // stand in the list; within each pass, list order decides.
  for (const AnimatorTransition& transition : transitions) {
    if (!IsAnyState(transition.from) || !Allows(transition)) continue;
    // Otherwise a condition that stays true would re-enter the same state every frame and hold it
    // at its start. The second loop has no such check, so a transition naming its own state as
    // source may restart it.
    if (transition.to == currentName && !transition.canTransitionToSelf) continue;
    if (take(transition)) return true;
  }
  for (const AnimatorTransition& transition : transitions) {
    if (transition.from != currentName || !Allows(transition)) continue;
    if (take(transition)) return true;
  }
  return false;
}

bool Animator::Allows(const AnimatorTransition& transition) const {
  const bool hasRequirement =
      !transition.trigger.empty() || !transition.conditions.empty() || transition.atEnd;
  if (!hasRequirement) return false;  // would fire every frame; treated as switched off
  if (!transition.trigger.empty() && !triggers_.contains(transition.trigger)) return false;
  if (transition.atEnd && !endReached_) return false;
  // Everything the transition asks for must hold together. An empty condition list passes, so a
  // trigger or atEnd alone is enough.
  return std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [&](const AnimatorCondition& condition) {
                       const double value = NumericValue(condition.parameter);
                       const double threshold = condition.threshold;
                       switch (condition.mode) {
                         case AnimatorConditionMode::If:
                           return value != 0;
                         case AnimatorConditionMode::IfNot:
                           return value == 0;
                         case AnimatorConditionMode::Greater:
                           return value > threshold;
                         case AnimatorConditionMode::Less:
                           return value < threshold;
                         case AnimatorConditionMode::Equals:
                           return value == threshold;
                         case AnimatorConditionMode::NotEqual:
                           return value != threshold;
                       }
                       return false;
                     });
}

// A value that was set comes first, then the declared default, then 0, so an unknown name reads as
// false.
double Animator::NumericValue(std::string_view name) const {
  if (auto found = values_.find(name); found != values_.end()) return found->second;
  for (const AnimatorParameter& parameter : parameters) {
    if (parameter.name == name) return parameter.defaultValue;
  }
  return 0;
}

// With duplicate names the first state in the list is found.
std::optional<std::size_t> Animator::FindState(std::string_view name) const {
  for (std::size_t index = 0; index < states.size(); ++index) {
    if (states[index].name == name) return index;
  }
  return std::nullopt;
}

}  // namespace pelko
