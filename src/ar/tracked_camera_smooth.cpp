/*
 * Blends the camera's pose between the one read in Update and the one found in LateUpdate, once a
 * countdown that runs while some target's content is showing has ended.
 */
#include "ar/tracked_camera_smooth.h"

#include "ar/target_tracking_handler.h"
#include "platform/engine/rotation_math.h"
#include "platform/engine/transform.h"

namespace pelko {

void TrackedCameraSmooth::Awake() {
  if (!thisTransform) thisTransform = &transform();
}

void TrackedCameraSmooth::Update() {
  Transform* target = thisTransform.Get();
  if (!target) return;
  lastPosition = target->position();
  lastRotation = target->rotation();
  if (!canSmooth && TargetTrackingHandler::isShowing) waitForStartSmoothTime -= 1;
  // A wait of 0 or less passes at the first Update, whatever is showing.
  if (!canSmooth && waitForStartSmoothTime <= 0) {
    waitForStartSmoothTime = 0;
    canSmooth = true;
  }
}

void TrackedCameraSmooth::LateUpdate() {
  Transform* target = thisTransform.Get();
  if (!target) return;
  if (canSmooth) {
    // With smoothValue 0.75, a move from 0 to 4 is written back as 3.
    lastPosition = Lerp(lastPosition, target->position(), smoothValue);
    lastRotation = Nlerp(lastRotation, target->rotation(), smoothValue);
  } else {
    lastPosition = target->position();
    lastRotation = target->rotation();
  }
  target->SetPosition(lastPosition);
  target->SetRotation(lastRotation);
}

}  // namespace pelko
