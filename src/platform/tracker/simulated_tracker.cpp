/*
 * Hands scripted target reports to the tracker's camera in place of a real one. The static feeding
 * methods and every instance share one process-wide feed, so entries can be queued before a
 * backend exists and stay queued across Stop. Start takes its result from the feed's camera flag,
 * and Poll drains the queue, so each report is delivered once.
 */
#include "platform/tracker/simulated_tracker.h"

#include <cmath>

#include "platform/engine/log.h"

namespace pelko {

namespace {

struct FeedState {
  std::deque<TargetReport> queue;
  bool cameraPresent = true;
};

FeedState& State() {
  static FeedState state;
  return state;
}

}  // namespace

TargetPose SimulatedTracker::FacingPose() {
  // A quarter turn about x: the page's normal (+y) points back at the camera, its top (+z)
  // points up.
  const float half = std::sqrt(0.5f);
  return {.position = {0, 0, 2}, .rotation = {-half, 0, 0, half}};
}

void SimulatedTracker::Feed(TrackableStatus status, std::string name) {
  // Limited (1) is below Detected (2), so it is queued with a default pose; Tracked (3) gets the
  // facing pose.
  const bool hasPose = status >= TrackableStatus::Detected;
  State().queue.push_back(
      {.name = std::move(name), .status = status, .pose = hasPose ? FacingPose() : TargetPose{}});
}

void SimulatedTracker::ClearFeed() {
  State().queue.clear();
}

void SimulatedTracker::SetCameraPresent(bool present) {
  State().cameraPresent = present;
}

bool SimulatedTracker::Start() {
  // The flag is read only here, so changing it later leaves a started tracker started.
  started_ = State().cameraPresent;
  if (!started_) Log::Warning("Simulated tracker: no camera");
  return started_;
}

std::vector<TargetReport> SimulatedTracker::Poll() {
  std::vector<TargetReport> reports(State().queue.begin(), State().queue.end());
  State().queue.clear();
  return reports;
}

bool SimulatedTracker::SetTorch(bool on) {
  Log::Info("Simulated camera: torch {}", on ? "on" : "off");
  return true;
}

bool SimulatedTracker::SetFocusMode(FocusMode mode) {
  Log::Info("Simulated camera: focus mode {}", FocusModeName(mode));
  return true;
}

}  // namespace pelko
