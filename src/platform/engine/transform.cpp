/*
 * Derives world rotation, scale and position on demand by walking the parent chain, and turns
 * world values back into local ones for the setters. Nothing is cached, so a change to an ancestor
 * shows at the next read. A transform without a parent treats its local values as world values.
 */
#include "platform/engine/transform.h"

#include "platform/engine/game_object.h"
#include "platform/engine/rotation_math.h"

namespace pelko {

Transform& Component::transform() const {
  return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
  return IsAlive() && EnabledFlag() && gameObject_->activeInHierarchy();
}

Transform* Transform::parent() const {
  GameObject* parentObject = gameObject().parent();
  return parentObject ? &parentObject->transform() : nullptr;
}

Quat Transform::rotation() const {
  const Transform* up = parent();
  return up ? up->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  const Transform* up = parent();
  // Solves parent * local = world, the product rotation() forms, for local; the parent's inverse
  // must stand on the left.
  localRotation = up ? Inverse(up->rotation()) * world : world;
}

Vec3 Transform::lossyScale() const {
  const Transform* up = parent();
  return up ? up->lossyScale() * localScale : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Most of a screen's rectangles are unturned: the turn is skipped, not computed as none.
  const Vec3 scaled = local * localScale;
  const Vec3 inParent =
      localPosition + (localRotation == Quat{} ? scaled : localRotation.Rotate(scaled));
  const Transform* up = parent();
  return up ? up->TransformPoint(inParent) : inParent;
}

Vec3 Transform::position() const {
  const Transform* up = parent();
  return up ? up->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* up = parent();
  if (!up) {
    localPosition = world;
    return;
  }
  // Undoes the parent's offset, then its turn, then its scale. Under an unturned parent at x 10
  // with scale 2, world x 14 becomes 4, then local x 2.
  const Vec3 relative = Inverse(up->rotation()).Rotate(world - up->position());
  const Vec3 scale = up->lossyScale();
  // An axis scaled to 0 is divided by 1, which avoids a division by zero.
  const auto safe = [](float v) { return v == 0 ? 1.0f : v; };
  localPosition = {relative.x / safe(scale.x), relative.y / safe(scale.y),
                   relative.z / safe(scale.z)};
}

void Transform::Rotate(Vec3 eulerDegrees) {
  localRotation = localRotation * Quat::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
}

void Transform::RotateAboutLocalAxis(Vec3 axis, float degrees) {
  localRotation = Normalized(localRotation * AngleAxis(degrees, axis));
}

}  // namespace pelko
