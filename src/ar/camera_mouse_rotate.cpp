/*
 * Adds up mouse movement as yaw and pitch while the right button is held, and writes both as the
 * whole local rotation.
 */
#include "ar/camera_mouse_rotate.h"

#include <algorithm>

#include "ar/desktop_editor.h"
#include "platform/engine/clock.h"
#include "platform/input/input.h"

namespace pelko {

void CameraMouseRotate::Awake() {
  SetEnabled(UsesMouseLook());
  ThisTransform = &transform();
}

void CameraMouseRotate::Update() {
  if (Input::GetMouseButtonDown(1)) canCameraRotate = true;
  if (Input::GetMouseButtonUp(1)) canCameraRotate = false;
  if (!canCameraRotate) return;
  Transform* target = ThisTransform.Get();
  if (!target) return;
  rotationX += Input::GetAxis("Mouse X") * sensX * Time::deltaTime();
  rotationY += Input::GetAxis("Mouse Y") * sensY * Time::deltaTime();
  // Clamping the stored angle, not just the written one, lets the view respond at once when the
  // mouse reverses at a limit.
  rotationY = std::clamp(rotationY, minY, maxY);
  target->SetLocalEulerAngles({-rotationY, rotationX, 0});
}

}  // namespace pelko
