#pragma once
// What the tracker's camera component (tracker_camera.h) drives: a camera with an
// image-target tracker behind it. Implementations: the simulated tracker of tours and tests
// (simulated_tracker.h) and the OpenCV tracker on a webcam, a video or a folder of frames
// (opencv_tracker_backend.h). Everything here is called on the frame loop; a backend that
// works on a thread of its own hands its results over inside Poll.

#include <memory>
#include <string>
#include <vector>

#include "platform/media/texture.h"
#include "platform/tracker/camera_intrinsics.h"
#include "platform/tracker/trackable_status.h"

namespace pelko {

class TrackerBackend {
 public:
  virtual ~TrackerBackend() = default;

  // Opens the camera and begins tracking; false (after a log line) when it cannot.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // True once the camera delivers frames and the tracker works on them.
  [[nodiscard]] virtual bool started() const = 0;
  // The targets whose state changed or moved since the last call.
  [[nodiscard]] virtual std::vector<TargetReport> Poll() = 0;
  // The newest camera picture (RGB), or null; the same pointer while it has not changed.
  [[nodiscard]] virtual TexturePtr LatestFrame() { return nullptr; }
  // The pinhole model the poses are computed with, so the 3D view can see the picture as the
  // camera saw it; invalid while unknown (no picture yet, or a camera that has none).
  [[nodiscard]] virtual CameraIntrinsics intrinsics() const { return {}; }
  // Device controls; false when the camera does not have them.
  virtual bool SetTorch(bool on) = 0;
  virtual bool SetFocusMode(FocusMode mode) = 0;
};

// Which backend the tracker's camera makes, from the setting ar.camera_source:
//   "simulated"              the simulated tracker (tours, tests, machines without a camera)
//   "auto" (default)         the first V4L2 webcam when one opens, else the simulated tracker
//   "/dev/videoN", "camera:N" that webcam
//   a video file or a folder of frames (PNG/JPEG, in name order)
// The OpenCV backends read their target database from ar.targets (a folder, default the
// resources' ar/targets). Tours force the simulated tracker (SetForcedSimulated).
[[nodiscard]] std::unique_ptr<TrackerBackend> MakeTrackerBackendFromSettings();
void SetForcedSimulated(bool forced);

}  // namespace pelko
