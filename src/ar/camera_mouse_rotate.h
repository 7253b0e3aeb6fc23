#pragma once
// Mouse-look for desk work: while the right button is held, the mouse turns this object
// (yaw without limit, pitch kept within minY..maxY). It switches itself on where mouse-look
// applies (desktop_editor.h) and off elsewhere.

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace pelko {

class CameraMouseRotate : public Behaviour {
 public:
  Ref<Transform> ThisTransform;
  float minY = -45;
  float maxY = 45;
  float sensX = 100;
  float sensY = 100;
  float rotationY = 0;
  float rotationX = 0;
  bool canCameraRotate = false;

  BOOST_DESCRIBE_CLASS(CameraMouseRotate, (), (minY, maxY, sensX, sensY), (), ())

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace pelko
