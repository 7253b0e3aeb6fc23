#pragma once
// The simulated tracker: a camera that sees what it is told. Tours (`target found "NAME"`,
// `target lost "NAME"`, `target limited "NAME"`) and tests write into the process-wide
// feed; the backend hands each entry to the tracker's camera on the next frame, in order.
// A found target is held a little in front of the camera, facing it, page top up.
//
//   SimulatedTracker::Feed(SimulatedTracker::kFoundStatus, "PaginaPelko");

#include <deque>
#include <string>
#include <vector>

#include "platform/tracker/tracker_backend.h"

namespace pelko {

class SimulatedTracker final : public TrackerBackend {
 public:
  static constexpr TrackableStatus kFoundStatus = TrackableStatus::Tracked;
  // Where a found target is seen: two widths ahead, facing the camera.
  static TargetPose FacingPose();

  // Queues a status for the named target.
  static void Feed(TrackableStatus status, std::string name);
  static void ClearFeed();
  // False makes the next Start fail as a machine without a camera does.
  static void SetCameraPresent(bool present);

  bool Start() override;
  void Stop() override { started_ = false; }
  [[nodiscard]] bool started() const override { return started_; }
  [[nodiscard]] std::vector<TargetReport> Poll() override;
  bool SetTorch(bool on) override;
  bool SetFocusMode(FocusMode mode) override;

 private:
  bool started_ = false;
};

}  // namespace pelko
