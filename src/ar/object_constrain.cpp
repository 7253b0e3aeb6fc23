/*
 * Applies pose rules in a fixed sequence: pinned position, pinned rotation, Euler ranges, then the
 * turn towards a target. A later rotation step works on the result of the earlier ones and can
 * override it. ObjectFollow separately eases an object's height towards another's.
 */
#include "ar/object_constrain.h"

#include <algorithm>

#include "platform/engine/rotation_math.h"
#include "platform/render3d/camera.h"

namespace pelko {

void ObjectConstrain::SetRotationOnEnable() {
  if (!canSetRotationOnEnable) return;
  transform().SetRotation(
      Quat::Euler(setRotationOnEnable.x, setRotationOnEnable.y, setRotationOnEnable.z));
}

void ObjectConstrain::Start() {
  SetRotationOnEnable();
  if (useMainCameraForTarget) {
    Camera* main = Camera::main();
    // Replaces a configured target, with null if there is no main camera; ApplyConstrain then
    // skips the turn.
    targetConstrain = main ? &main->transform() : nullptr;
  }
  ApplyConstrain();
}

void ObjectConstrain::ApplyConstrain() {
  Transform& t = transform();
  const bool self = currentSpace == ConstrainSpace::Self;
  const auto euler = [&] { return self ? t.localEulerAngles() : t.rotation().EulerAngles(); };
  const auto setEuler = [&](Vec3 e) {
    const Quat q = Quat::Euler(e.x, e.y, e.z);
    self ? void(t.localRotation = q) : t.SetRotation(q);
  };
  if (constrainPosition) {
    self ? void(t.localPosition = constrainToPosition) : t.SetPosition(constrainToPosition);
  }
  if (constrainRotation) setEuler(constrainToRotation);
  if (constrainRoationWithRange) {
    // Not std::clamp: a range configured upside down must not be undefined behaviour.
    const auto clamp = [](float v, float lo, float hi) { return std::min(std::max(v, lo), hi); };
    // With a range of 0..30, a reading of 350 becomes 30, not 0, because the clamp does not wrap
    // round.
    const Vec3 e = euler();
    setEuler({clamp(e.x, rotationRangeXMin, rotationRangeXMax),
              clamp(e.y, rotationRangeYMin, rotationRangeYMax),
              clamp(e.z, rotationRangeZMin, rotationRangeZMax)});
  }
  Transform* target = targetConstrain.Get();
  if (!useTargetConstrain || !target) return;
  // Works on the world rotation whatever currentSpace says; at 0.25 each call covers about a
  // quarter of the remaining turn.
  t.SetRotation(
      Nlerp(t.rotation(), LookRotation(target->position() - t.position()), rotationSpeed));
  if (useTargetConstrainOnlyY) t.SetRotation(Quat::Euler(0, t.rotation().EulerAngles().y, 0));
}

void ObjectFollow::Update() {
  Transform* followed = target.Get();
  if (!canFollow || !useAxisY || !followed) return;
  const Vec3 own = transform().position();
  const Vec3 desired = Vec3{own.x, followed->position().y, own.z} + offset;
  // With a factor of 0.1 and no offset, a height gap of 1 shrinks to 0.9, then 0.81.
  transform().SetPosition(Lerp(own, desired, smoothLerp));
}

}  // namespace pelko
