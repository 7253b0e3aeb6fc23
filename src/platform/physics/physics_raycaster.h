#pragma once
// Lets pointer events reach 3D objects: on a camera's object, it answers the event
// system's hit test (after the UI, which blocks what lies behind it) with the nearest
// collider under the pointer, on a layer in `eventMask`. Enter, down, drag and click then
// go to that collider's object and up its parents, as they do for widgets.
//
//   camera.gameObject().AddComponent<PhysicsRaycaster>();

#include "platform/engine/component.h"
#include "platform/widgets/pointer_raycaster.h"

namespace pelko {

class PhysicsRaycaster : public Behaviour, public PointerRaycaster {
 public:
  int eventMask = -1;
  float maxDistance = 1000;

  [[nodiscard]] GameObject* RaycastScreen(Vec2 screen) override;

  BOOST_DESCRIBE_CLASS(PhysicsRaycaster, (), (eventMask, maxDistance), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pelko
