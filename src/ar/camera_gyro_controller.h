#pragma once
// The virtual world's gyroscope camera: each frame it brings the device attitude into the
// scene's frame, relative to the heading the camera had when the controller first
// started, and eases the camera a fifth of the remaining way towards it (no other filter,
// no history). On the desktop editor platforms it switches itself off after its first
// start and leaves the camera to CameraMouseRotate; elsewhere (phones, and the Linux
// desktop, whose simulated gyroscope tours and the window's keys turn) it runs.
//
// The camera turned is this object's transform, relative to its parent: a rig above it
// (where mouse-look goes) turns the view as a whole.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render3d/camera.h"

namespace pelko {

class CameraGyroController : public Behaviour {
 public:
  static constexpr float lowPassFilterFactor = 0.2f;
  Quat baseIdentity = Quat::Euler(90, 0, 0);
  Quat cameraBase;
  Quat calibration;
  Quat baseOrientation = Quat::Euler(90, 0, 0);
  Quat referanceRotation;
  bool useDebug = false;
  Ref<Camera> currentCamera;
  bool forceFieldOfView = false;
  float fieldOfView = 60;

  // Switches the gyroscope off and re-bases on the current pose.
  void DetachGyro();

  BOOST_DESCRIBE_CLASS(CameraGyroController, (),
                       (baseIdentity, cameraBase, calibration, baseOrientation, referanceRotation,
                        useDebug, currentCamera, forceFieldOfView, fieldOfView, DetachGyro),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void ResetBase();
  void AttachGyro();
  void WriteDebugOutput();
};

}  // namespace pelko
