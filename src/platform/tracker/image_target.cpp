/*
 * Keeps a target's latest pose and status, calling the handlers only when the status changes.
 */
#include "platform/tracker/image_target.h"

namespace pelko {

void ImageTargetBehaviour::Report(TrackableStatus status, const TargetPose& pose) {
  pose_ = pose;
  if (status == status_) return;
  const TrackableStatus previous = status_;
  // Stored before the handlers run, so they already read the new state.
  status_ = status;
  handlers_.Invoke(previous, status);
}

void ImageTargetBehaviour::OnDisable() {
  if (status_ != TrackableStatus::NoPose) Report(TrackableStatus::NoPose, pose_);
}

}  // namespace pelko
