#pragma once
// The tracker's camera component, on the AR camera. Enabling it opens the camera and starts
// the tracker (a backend chosen by the settings, tracker_backend.h); disabling it stops
// both. Once per frame, after every Update and before LateUpdate, it hands the tracker's
// reports to the image targets of that name and, while a target has a pose, puts its own
// object where the camera is with that target at the origin (TrackedCameraSmooth then
// smooths that pose in LateUpdate). When its object also has a 3D `Camera`, the camera's
// picture becomes that camera's background each frame and the camera's field of view is set
// from the tracker's intrinsics, so content placed on a target lands on the page in the
// picture. There may be no such component in a scene: callers read `Instance` and do
// nothing when it is empty.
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

  bool moveWithTarget = true;     // false: the camera stays put (the virtual world moves it)
  bool showCameraPicture = true;  // false: the 3D camera keeps its own background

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

  BOOST_DESCRIBE_CLASS(TrackerCamera, (), (moveWithTarget, showCameraPicture), (), ())

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine FollowTracker();
  void ApplyReports();
  void MoveToCentreTarget();
  void ShowCameraPicture();
  void ClearCameraPicture();

  BackendFactory factory_;
  std::unique_ptr<TrackerBackend> backend_;
  RoutineHandle follow_;
  std::string centreTarget_;
  std::weak_ptr<Texture> shownPicture_;  // what this component put behind the 3D camera
};

}  // namespace pelko
