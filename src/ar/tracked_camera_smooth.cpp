#include "ar/tracked_camera_smooth.h"

#include <algorithm>
#include <cmath>

#include "ar/target_tracking_handler.h"
#include "platform/engine/transform.h"

namespace pelko {

Vec3 Lerp(Vec3 from, Vec3 to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return from + (to - from) * t;
}

Quat Nlerp(Quat from, Quat to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
  const float sign = dot < 0 ? -1.0f : 1.0f;
  Quat q{from.x + (sign * to.x - from.x) * t, from.y + (sign * to.y - from.y) * t,
         from.z + (sign * to.z - from.z) * t, from.w + (sign * to.w - from.w) * t};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length <= 0) return to;
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void TrackedCameraSmooth::Awake() {
  if (!thisTransform) thisTransform = &transform();
}

void TrackedCameraSmooth::Update() {
  Transform* target = thisTransform.Get();
  if (!target) return;
  lastPosition = target->position();
  lastRotation = target->rotation();
  if (!canSmooth && TargetTrackingHandler::isShowing) waitForStartSmoothTime -= 1;
  if (!canSmooth && waitForStartSmoothTime <= 0) {
    waitForStartSmoothTime = 0;
    canSmooth = true;
  }
}

void TrackedCameraSmooth::LateUpdate() {
  Transform* target = thisTransform.Get();
  if (!target) return;
  if (canSmooth) {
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
