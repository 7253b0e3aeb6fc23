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

  BOOST_DESCRIBE_CLASS(Transform, (), (localPosition, localRotation, localScale), (), ())
};

}  // namespace pelko
