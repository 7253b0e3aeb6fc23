#include "platform/tracker/tracker_camera.h"

#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rotation_math.h"
#include "platform/engine/transform.h"
#include "platform/render3d/camera.h"
#include "platform/tracker/image_target.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

namespace {

bool HasPose(TrackableStatus status) {
  return status >= TrackableStatus::Detected;
}

ImageTargetBehaviour* FindTarget(const std::string& name) {
  for (ImageTargetBehaviour* target : Engine::Current().FindObjectsOfType<ImageTargetBehaviour>()) {
    if (target->isActiveAndEnabled() && target->targetName == name) return target;
  }
  return nullptr;
}

// The vertical field of view under which a screen of `screenAspect` (width / height) shows
// the camera picture as the 3D camera's background does: scaled to cover the screen,
// centred, so only the picture's middle is seen on the narrower side.
float FieldOfViewShowing(const CameraIntrinsics& k, int pictureWidth, int pictureHeight,
                         float screenAspect) {
  const double shownHeight = std::min(static_cast<double>(pictureHeight),
                                      pictureWidth / static_cast<double>(screenAspect));
  return static_cast<float>(2 * std::atan(shownHeight / (2 * k.fy)) * 180 / std::numbers::pi);
}

}  // namespace

void TrackerCamera::Awake() {
  if (!Instance.Get()) Instance = this;
}

void TrackerCamera::OnDestroy() {
  if (Instance.Target() == this) Instance = nullptr;
}

void TrackerCamera::OnEnable() {
  backend_ = factory_ ? factory_() : MakeTrackerBackendFromSettings();
  if (backend_ && !backend_->Start()) Log::Warning("The AR camera could not be started");
  follow_ = StartRoutine(FollowTracker());
}

void TrackerCamera::OnDisable() {
  StopRoutine(follow_);
  ClearCameraPicture();
  if (backend_) backend_->Stop();
  backend_.reset();
  centreTarget_.clear();
}

bool TrackerCamera::IsTrackerStarted() const {
  return backend_ && backend_->started();
}

bool TrackerCamera::SetFlashTorchMode(bool on) {
  return backend_ && backend_->SetTorch(on);
}

bool TrackerCamera::SetFocusMode(FocusMode mode) {
  return backend_ && backend_->SetFocusMode(mode);
}

TexturePtr TrackerCamera::CameraFrame() const {
  return backend_ ? backend_->LatestFrame() : nullptr;
}

// Resumed with the routines of each frame: after Update, before LateUpdate.
Routine TrackerCamera::FollowTracker() {
  for (;;) {
    co_await NextFrame();
    ApplyReports();
  }
}

void TrackerCamera::ApplyReports() {
  if (!backend_ || !backend_->started()) return;
  ShowCameraPicture();
  for (const TargetReport& report : backend_->Poll()) {
    if (ImageTargetBehaviour* target = FindTarget(report.name)) {
      target->Report(report.status, report.pose);
    }
  }
  MoveToCentreTarget();
}

// The camera's pose is taken from one target at a time: the one it already follows while
// that has a pose, else the first that has one.
void TrackerCamera::MoveToCentreTarget() {
  ImageTargetBehaviour* centre = centreTarget_.empty() ? nullptr : FindTarget(centreTarget_);
  if (!centre || !HasPose(centre->currentStatus())) {
    centre = nullptr;
    for (ImageTargetBehaviour* target :
         Engine::Current().FindObjectsOfType<ImageTargetBehaviour>()) {
      if (target->isActiveAndEnabled() && HasPose(target->currentStatus())) {
        centre = target;
        break;
      }
    }
  }
  centreTarget_ = centre ? centre->targetName : std::string();
  if (!centre || !moveWithTarget) return;
  // The target sits at x = q·t + p in camera space, so the camera sits at -q⁻¹·p in the
  // target's space, turned by q⁻¹; the target's own transform puts that in the world.
  const TargetPose& pose = centre->pose();
  const Quat toTarget = Inverse(pose.rotation);
  const Vec3 inTarget = toTarget.Rotate(pose.position * -1.0f);
  const Transform& targetTransform = centre->transform();
  const float scale = targetTransform.lossyScale().x;
  transform().SetPosition(targetTransform.position() +
                          targetTransform.rotation().Rotate(inTarget * scale));
  transform().SetRotation(targetTransform.rotation() * toTarget);
}

void TrackerCamera::ShowCameraPicture() {
  Camera* view = gameObject().GetComponent<Camera>();
  if (!view || !showCameraPicture) return;
  TexturePtr picture = CameraFrame();
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  if (const CameraIntrinsics k = backend_->intrinsics(); k.valid()) {
    const float screenAspect =
        static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    view->fieldOfView = FieldOfViewShowing(k, picture->width(), picture->height(), screenAspect);
  }
  shownPicture_ = picture;
  view->backgroundTexture = std::move(picture);
}

// Only a picture this component put there is taken away: a background the scene set stays.
void TrackerCamera::ClearCameraPicture() {
  Camera* view = gameObject().GetComponent<Camera>();
  if (view && view->backgroundTexture && view->backgroundTexture == shownPicture_.lock()) {
    view->backgroundTexture = nullptr;
  }
  shownPicture_.reset();
}

}  // namespace pelko
