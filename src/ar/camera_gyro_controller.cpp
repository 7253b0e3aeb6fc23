/*
 * Builds a camera rotation from the gyroscope attitude in two stages. AttachGyro runs once from
 * Start and works out cameraBase, the starting heading, and referanceRotation, the fixed
 * correction for the sensor's axes. Update then combines both with each new attitude and eases the
 * local rotation towards the result, while LateUpdate can hold the field of view.
 */
#include "ar/camera_gyro_controller.h"

#include <fmt/format.h>

#include "ar/camera_mouse_rotate.h"
#include "ar/desktop_editor.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rotation_math.h"
#include "platform/input/input.h"
#include "shell/debug_log_manager.h"

namespace pelko {

void CameraGyroController::Awake() {
  auto* mouse = gameObject().GetComponent<CameraMouseRotate>();
  if (IsDesktopEditor()) {
    if (mouse) mouse->SetEnabled(true);
    return;
  }
  if (mouse) mouse->SetEnabled(false);
  if (!currentCamera) currentCamera = Camera::main();
}

void CameraGyroController::Start() {
  if (IsDesktopEditor()) SetEnabled(false);
  ResetBase();
  AttachGyro();
  Input::gyro().compensateSensors = true;
  Input::gyro().enabled = true;
  WriteDebugOutput();
}

void CameraGyroController::ResetBase() {
  cameraBase = Quat{};
  calibration = Quat{};
  baseOrientation = Quat::Euler(90, 0, 0);
  referanceRotation = Quat{};
}

void CameraGyroController::AttachGyro() {
  baseOrientation = baseIdentity;
  calibration = Quat{};  // horizontal calibration only
  // Only the horizontal part of the view direction counts, so an initial tilt does not skew the
  // world. Looking straight up or down leaves a zero vector with no heading, and the identity is
  // used instead.
  Vec3 flat = transform().forward();
  flat.y = 0;
  cameraBase = flat == Vec3{} ? Quat{} : FromToRotation({0, 0, 1}, flat);
  referanceRotation = Inverse(baseOrientation) * Inverse(calibration);
}

void CameraGyroController::Update() {
  const Quat r = referanceRotation * Input::gyro().attitude;
  // Negating z and w together mirrors the rotation into a frame of the opposite handedness; the
  // quaternion keeps its length.
  const Quat sceneFrame{r.x, r.y, -r.z, -r.w};
  const Quat target = cameraBase * sceneFrame;
  // With a still target, 0.8 of the gap remains after each frame, so about 51% after three.
  transform().localRotation = Slerp(transform().localRotation, target, lowPassFilterFactor);
  if (useDebug && Input::touchCount() == 2) WriteDebugOutput();
}

void CameraGyroController::LateUpdate() {
  if (!forceFieldOfView) return;
  if (Camera* camera = currentCamera.Get()) camera->fieldOfView = fieldOfView;
}

void CameraGyroController::DetachGyro() {
  Input::gyro().enabled = false;
  baseOrientation = baseIdentity;
  calibration = Input::gyro().attitude;
  cameraBase = transform().rotation();
}

void CameraGyroController::WriteDebugOutput() {
  if (!useDebug) return;
  DebugLogManager* console = DebugLogManager::Instance.Get();
  if (!console) return;
  const Vec3 p = transform().position();
  const Vec3 e = transform().rotation().EulerAngles();
  console->AddToLogText(
      false, fmt::format("Transform({},{},{})\nRotation({},{},{})", p.x, p.y, p.z, e.x, e.y, e.z));
  const Camera* main = Camera::main();
  console->AddToLogText(false, fmt::format("Field of View({})\n", main ? main->fieldOfView : 0.0f));
}

}  // namespace pelko
