#pragma once
// An on/off button that shows, hides and animates a list of objects. Each press flips the
// switch: switching on shows the entries marked switchOnSetActive and sends their "on"
// triggers; switching off hides the entries marked switchOffSetActive and sends their "off"
// triggers. While the transition runs (`transitionTime` seconds) further presses are
// ignored. Every enable starts the switch off: "on" entries hidden, "off" entries shown.
//
//   "switchList": [{"switchGameObject": {"ref": "Settings/Group"},
//                   "switchOnSetActive": true, "switchOffSetActive": true,
//                   "thisAnimator": {"ref": "Settings/Arrow", "component": "Animator"},
//                   "switchOnTrigger": "Open", "switchOffTrigger": "Close"}]

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"

namespace pelko {

struct AnimatorButtonSwitchStructure {
  Ref<GameObject> switchGameObject;
  bool switchOnSetActive = false;
  bool switchOffSetActive = false;
  Ref<Animator> thisAnimator;
  std::string switchOnTrigger;
  std::string switchOffTrigger;
};
BOOST_DESCRIBE_STRUCT(AnimatorButtonSwitchStructure, (),
                      (switchGameObject, switchOnSetActive, switchOffSetActive, thisAnimator,
                       switchOnTrigger, switchOffTrigger))

class AnimatorButtonSwitch : public Behaviour {
 public:
  bool switchOn = false;
  Ref<Button> thisButton;
  std::vector<AnimatorButtonSwitchStructure> switchList;
  float transitionTime = 1;
  bool canSwitch = true;

  void Reset();
  void ButtonToggle();
  Routine WaitForSwitch();

  BOOST_DESCRIBE_CLASS(AnimatorButtonSwitch, (),
                       (switchOn, thisButton, switchList, transitionTime, canSwitch, Reset,
                        ButtonToggle),
                       (), ())

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RoutineHandle lockOut_;
};

// Adds or subtracts one from an integer parameter of an animation state machine, for
// buttons that step a panel through numbered states.
class AnimatorParameterSumRest : public Behaviour {
 public:
  Ref<Animator> animator;

  void AddOneInt(const std::string& parameter);
  void SubtractOneInt(const std::string& parameter);

  BOOST_DESCRIBE_CLASS(AnimatorParameterSumRest, (), (animator, AddOneInt, SubtractOneInt), (), ())
};

}  // namespace pelko
