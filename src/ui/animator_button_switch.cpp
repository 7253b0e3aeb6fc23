/*
 * Flips a list of objects between two states on each button click, with canSwitch as the lock that
 * drops clicks during a transition. ButtonToggle takes the lock and WaitForSwitch gives it back
 * after transitionTime, while disabling the object releases it early. A second, independent
 * behaviour steps an animator's integer parameter.
 */
#include "ui/animator_button_switch.h"

namespace pelko {

void AnimatorButtonSwitch::Awake() {
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
  if (Button* button = thisButton.Get()) {
    button->onClick.AddListener(this, &AnimatorButtonSwitch::ButtonToggle);
  }
}

void AnimatorButtonSwitch::OnDestroy() {
  if (Button* button = thisButton.Get()) {
    button->onClick.RemoveListener(this, &AnimatorButtonSwitch::ButtonToggle);
  }
}

void AnimatorButtonSwitch::OnEnable() {
  Reset();
}

// Hidden mid-transition, the lock-out routine stops; the switch must not stay locked.
void AnimatorButtonSwitch::OnDisable() {
  StopRoutine(lockOut_);
  canSwitch = true;
}

void AnimatorButtonSwitch::Reset() {
  switchOn = false;
  for (const AnimatorButtonSwitchStructure& entry : switchList) {
    GameObject* object = entry.switchGameObject.Get();
    if (!object) continue;
    if (entry.switchOnSetActive) object->SetActive(false);
    if (entry.switchOffSetActive) object->SetActive(true);
  }
}

void AnimatorButtonSwitch::ButtonToggle() {
  if (!canSwitch) return;
  canSwitch = false;
  switchOn = !switchOn;
  for (const AnimatorButtonSwitchStructure& entry : switchList) {
    // At most one of show and hide is true, so passing show to SetActive also covers hiding.
    // Switching on an entry without switchOnSetActive leaves both false and its object untouched,
    // though its trigger is still sent.
    const bool show = switchOn ? entry.switchOnSetActive : false;
    const bool hide = switchOn ? false : entry.switchOffSetActive;
    if (GameObject* object = entry.switchGameObject.Get(); object && (show || hide)) {
      object->SetActive(show);
    }
    const std::string& trigger = switchOn ? entry.switchOnTrigger : entry.switchOffTrigger;
    if (Animator* animator = entry.thisAnimator.Get(); animator && !trigger.empty()) {
      animator->SetTrigger(trigger);
    }
  }
  // Only the routine or OnDisable would release the lock, so when the object is inactive no
  // routine starts and the lock opens at once.
  if (gameObject().activeInHierarchy()) {
    lockOut_ = StartRoutine(WaitForSwitch());
  } else {
    canSwitch = true;
  }
}

Routine AnimatorButtonSwitch::WaitForSwitch() {
  co_await WaitForSeconds(transitionTime);
  canSwitch = true;
}

// The value is not clamped: 2 becomes 3 whatever states the animator has.
void AnimatorParameterSumRest::AddOneInt(const std::string& parameter) {
  if (Animator* target = animator.Get())
    target->SetInteger(parameter, target->GetInteger(parameter) + 1);
}

void AnimatorParameterSumRest::SubtractOneInt(const std::string& parameter) {
  if (Animator* target = animator.Get())
    target->SetInteger(parameter, target->GetInteger(parameter) - 1);
}

}  // namespace pelko
