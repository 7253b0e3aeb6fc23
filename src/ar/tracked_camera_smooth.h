#pragma once
// Smooths the tracked camera's pose. Each frame it remembers the pose the frame began with;
// late in the frame, once the tracker has moved the camera, it writes back a pose
// `smoothValue` of the way from the remembered one to the new one (exponential smoothing).
// Smoothing starts once a target's content has shown for `waitForStartSmoothTime` frames;
// before that the tracker's pose is kept as it is.

#include <boost/describe.hpp>

#include "platform/engine/engine.h"

namespace pelko {

class TrackedCameraSmooth : public Behaviour {
 public:
  Ref<Transform> thisTransform;
  float smoothValue = 0.75f;
  bool isTracking = false;  // stored for the scene; the smoothing does not read it
  bool canSmooth = false;
  float waitForStartSmoothTime = 1;  // frames

  void SetIsTracking(bool tracking) { isTracking = tracking; }

  BOOST_DESCRIBE_CLASS(TrackedCameraSmooth, (),
                       (thisTransform, smoothValue, isTracking, canSmooth, waitForStartSmoothTime,
                        SetIsTracking),
                       (), ())

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  Vec3 lastPosition;
  Quat lastRotation;
};

}  // namespace pelko
