#pragma once
// Position, rotation and scale of a GameObject relative to its parent. Every GameObject
// has exactly one; user-interface objects carry a RectTransform (widgets) instead, which
// derives from it.

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pelko {

class Transform : public Component {
 public:
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale = Vec3::One();

  [[nodiscard]] Transform* parent() const;
  [[nodiscard]] Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  [[nodiscard]] Quat rotation() const;  // world rotation
  void SetRotation(Quat world);
  [[nodiscard]] Vec3 lossyScale() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  [[nodiscard]] Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) {
    localRotation = Quat::Euler(degrees.x, degrees.y, degrees.z);
  }
  void Rotate(Vec3 eulerDegrees);  // in local space
  // Turns by `degrees` about `axis`, the axis given in the object's own frame.
  void RotateAboutLocalAxis(Vec3 axis, float degrees);
  // The object's axes in world space.
  [[nodiscard]] Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }
  [[nodiscard]] Vec3 up() const { return rotation().Rotate({0, 1, 0}); }
  [[nodiscard]] Vec3 right() const { return rotation().Rotate({1, 0, 0}); }

  BOOST_DESCRIBE_CLASS(Transform, (), (localPosition, localRotation, localScale), (), ())
};

}  // namespace pelko
