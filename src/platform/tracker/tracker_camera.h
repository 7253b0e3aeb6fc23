#pragma once
// The tracker's camera component, on the AR camera. Enabling it opens the camera and starts
// the tracker (a backend chosen by the settings, tracker_backend.h); disabling it stops
// both. Once per frame, after every Update and before LateUpdate, it hands the tracker's
// reports to the image targets of that name and, while a target has a pose, puts its own
// object where the camera is with that target at the origin (TrackedCameraSmooth then
// smooths that pose in LateUpdate). There may be no such component in a scene: callers read
// `Instance` and do nothing when it is empty.
//
//   if (TrackerCamera* camera = TrackerCamera::Instance.Get()) camera->SetFlashTorchMode(true);
//   co_await WaitUntil([camera] { return camera->IsTrackerStarted(); });

#include <boost/describe.hpp>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/tracker/tracker_backend.h"

namespace pelko {

class TrackerCamera : public Behaviour {
 public:
  static inline Ref<TrackerCamera> Instance;
  using BackendFactory = std::function<std::unique_ptr<TrackerBackend>()>;

  bool moveWithTarget = true;  // false: the camera stays put (the virtual world moves it)

  [[nodiscard]] bool IsTrackerStarted() const;
  // The device controls; false when the camera (or the backend) cannot.
  bool SetFlashTorchMode(bool on);
  bool SetFocusMode(FocusMode mode);
  // The newest camera picture, for the 3D view's background; null before the first.
  [[nodiscard]] TexturePtr CameraFrame() const;
  // The name of the target the camera's pose is taken from, empty when none has a pose.
  [[nodiscard]] const std::string& centreTarget() const { return centreTarget_; }

  // Tests and tools choose the backend; the default reads the settings.
  void SetBackendFactory(BackendFactory factory) { factory_ = std::move(factory); }
  [[nodiscard]] TrackerBackend* backend() const { return backend_.get(); }

  BOOST_DESCRIBE_CLASS(TrackerCamera, (), (moveWithTarget), (), ())

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine FollowTracker();
  void ApplyReports();
  void MoveToCentreTarget();

  BackendFactory factory_;
  std::unique_ptr<TrackerBackend> backend_;
  RoutineHandle follow_;
  std::string centreTarget_;
};

}  // namespace pelko
