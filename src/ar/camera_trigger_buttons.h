#pragma once
// The two buttons of the camera view: the flash torch (a button that flips it, or a toggle
// that sets it) and the focus mode (each click moves to the next of the five modes). Both
// do nothing while there is no tracker camera; what the device answers is not used.

#include <boost/describe.hpp>

#include "platform/engine/engine.h"

namespace pelko {

class Button;
class Toggle;

class CameraFlashLightTriggerButton : public Behaviour {
 public:
  Ref<Button> thisButton;
  Ref<Toggle> thisToggle;
  bool isOn = false;

  void TurnOnOffCameraFlashLight(bool turnOn);

  BOOST_DESCRIBE_CLASS(CameraFlashLightTriggerButton, (), (isOn, TurnOnOffCameraFlashLight), (), ())

 protected:
  void Awake() override;
  void Start() override;
};

class CameraFocusModeTriggerButton : public Behaviour {
 public:
  Ref<Button> thisButton;
  int currentFocusMode = 0;

  void ChangeCameraFocus();

  BOOST_DESCRIBE_CLASS(CameraFocusModeTriggerButton, (), (currentFocusMode, ChangeCameraFocus), (),
                       ())

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace pelko
