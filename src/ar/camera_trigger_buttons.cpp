/*
 * Connects widgets on the same object to the tracker camera. Awake looks the widgets up, Start
 * subscribes to those it found, and each event updates the stored state before passing it to the
 * camera.
 */
#include "ar/camera_trigger_buttons.h"

#include "platform/engine/log.h"
#include "platform/tracker/tracker_camera.h"
#include "platform/widgets/button.h"
#include "platform/widgets/toggle.h"

namespace pelko {

void CameraFlashLightTriggerButton::Awake() {
  thisButton = gameObject().GetComponent<Button>();
  thisToggle = gameObject().GetComponent<Toggle>();
}

void CameraFlashLightTriggerButton::Start() {
  if (Button* button = thisButton.Get()) {
    button->onClick.AddListener([this] { TurnOnOffCameraFlashLight(false); });
  }
  if (Toggle* toggle = thisToggle.Get()) {
    toggle->onValueChanged.AddListener([this](bool on) { TurnOnOffCameraFlashLight(on); });
  }
}

void CameraFlashLightTriggerButton::TurnOnOffCameraFlashLight(bool turnOn) {
  TrackerCamera* camera = TrackerCamera::Instance.Get();
  // Leaving before isOn changes keeps the stored state at the last value sent to a camera.
  if (!camera) return;
  // The button ignores turnOn and flips the state. If a toggle is present too, the next line
  // overrides that flip with turnOn.
  if (thisButton) isOn = !isOn;
  if (thisToggle) isOn = turnOn;
  (void)camera->SetFlashTorchMode(isOn);
  Log::Info("Is On: {}", isOn ? "True" : "False");
}

void CameraFocusModeTriggerButton::Awake() {
  thisButton = gameObject().GetComponent<Button>();
}

void CameraFocusModeTriggerButton::Start() {
  if (Button* button = thisButton.Get()) {
    button->onClick.AddListener([this] { ChangeCameraFocus(); });
  }
}

void CameraFocusModeTriggerButton::ChangeCameraFocus() {
  TrackerCamera* camera = TrackerCamera::Instance.Get();
  if (!camera) return;
  // The step comes before the call, so the first click from the default 0 asks for mode 1, and a
  // step past Macro returns to 0.
  currentFocusMode += 1;
  if (currentFocusMode > static_cast<int>(FocusMode::Macro)) currentFocusMode = 0;
  const auto mode = static_cast<FocusMode>(currentFocusMode);
  (void)camera->SetFocusMode(mode);
  Log::Info("Current Focus Mode: {}", FocusModeName(mode));
}

}  // namespace pelko
