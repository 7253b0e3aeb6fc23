#pragma once
// The real tracker behind the tracker's camera: a frame source and the page tracker on a
// worker thread of their own, so the frame loop never waits for a picture or a match. The
// worker keeps the newest results and picture; Poll and LatestFrame take them on the frame
// loop. Videos and frame folders play at their frame rate and start over at the end.
// Torch and focus go to the camera (the source) at once.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tracker/camera_intrinsics.h"
#include "platform/tracker/frame_source.h"
#include "platform/tracker/target_database.h"
#include "platform/tracker/tracker_backend.h"

namespace pelko {

class OpenCvTrackerBackend final : public TrackerBackend {
 public:
  // `intrinsics` invalid: the default for the source's picture size.
  OpenCvTrackerBackend(std::string source, TargetDatabase database, CameraIntrinsics intrinsics);
  ~OpenCvTrackerBackend() override;

  bool Start() override;
  void Stop() override;
  [[nodiscard]] bool started() const override { return started_; }
  [[nodiscard]] std::vector<TargetReport> Poll() override;
  [[nodiscard]] TexturePtr LatestFrame() override;
  [[nodiscard]] CameraIntrinsics intrinsics() const override;
  bool SetTorch(bool on) override;
  bool SetFocusMode(FocusMode mode) override;

 private:
  void Run();

  std::string sourceName_;
  std::unique_ptr<FrameSource> source_;
  std::shared_ptr<TargetDatabase> database_;
  CameraIntrinsics intrinsics_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  mutable std::mutex mutex_;  // guards what the worker hands over (below) and the source's controls
  std::vector<TargetReport> reports_;
  bool fresh_ = false;
  TexturePtr picture_;
  CameraIntrinsics usedIntrinsics_;  // once the first picture gave the size
};

}  // namespace pelko
