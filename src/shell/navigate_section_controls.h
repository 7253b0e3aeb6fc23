#pragma once
// The interface's handles on section navigation: a button that goes to a section or goes
// back, a tab of the tab bar, and a scene-configured custom back step.

#include <boost/describe.hpp>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"

namespace pelko {

class Button;
class Toggle;

class NavigateSectionButton : public Behaviour {
 public:
  int goToSection = 0;
  Ref<Button> thisButton;
  bool isSectionTab = false;
  bool isBackButton = false;
  float waitForInteractionOnEnableTime = 0;

  void Navigate();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine WaitForInteraction();
  Routine ReleaseProcess();

 public:
  BOOST_DESCRIBE_CLASS(NavigateSectionButton, (),
                       (goToSection, thisButton, isSectionTab, isBackButton,
                        waitForInteractionOnEnableTime, Navigate),
                       (), ())
};

class NavigateSectionToggle : public Behaviour {
 public:
  Ref<Toggle> thisToggle;
  int goToSection = 0;
  // Every section toggle created so far; entries are never removed.
  static std::vector<Ref<NavigateSectionToggle>>& toggles();

  void OnValueChanged(bool isOn);
  void SetToggleOnOff(bool isOn);
  void CanInteract(bool interactable);

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  Routine ShowSectionNextFrame();
  RoutineHandle pending_;

 public:
  BOOST_DESCRIBE_CLASS(NavigateSectionToggle, (),
                       (thisToggle, goToSection, OnValueChanged, SetToggleOnOff, CanInteract), (),
                       ())
};

class NavigateSectionCustomBackEvent : public Behaviour {
 public:
  EventList<> customEvent;

  // Pushes a back step that runs CustomBackEvent().
  void SetCustomBackEvent();
  void CustomBackEvent();

  BOOST_DESCRIBE_CLASS(NavigateSectionCustomBackEvent, (),
                       (customEvent, SetCustomBackEvent, CustomBackEvent), (), ())
};

}  // namespace pelko
