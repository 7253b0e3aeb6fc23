#pragma once
// The tracking component of one image target: it sits on the target's scene object, carries
// the target's name (the page in the tracker's database) and reports every status change to
// the handlers registered with it, as the pair (previous, new). The tracker's camera
// (tracker_camera.h) feeds it; a disabled target is skipped by the tracker and, if it had a
// pose, reports the change to no pose as it goes off, so its content does not stay up.
//
//   target.RegisterStatusHandler(this, &MyHandler::OnTrackableStateChanged);
//   ...
//   target.UnregisterStatusHandler(this, &MyHandler::OnTrackableStateChanged);

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/callback_list.h"
#include "platform/engine/engine.h"
#include "platform/tracker/trackable_status.h"

namespace pelko {

class ImageTargetBehaviour : public Behaviour {
 public:
  using StatusHandlers = CallbackList<TrackableStatus, TrackableStatus>;

  std::string targetName;

  [[nodiscard]] const std::string& TrackableName() const { return targetName; }
  [[nodiscard]] TrackableStatus currentStatus() const { return status_; }
  // The last pose the tracker gave (meaningful while the status is above Limited).
  [[nodiscard]] const TargetPose& pose() const { return pose_; }

  template <typename T, typename R>
  void RegisterStatusHandler(T* handler, R (T::*member)(TrackableStatus, TrackableStatus)) {
    handlers_.Add(handler, member);
  }
  template <typename T, typename R>
  void UnregisterStatusHandler(T* handler, R (T::*member)(TrackableStatus, TrackableStatus)) {
    handlers_.Remove(handler, member);
  }
  [[nodiscard]] std::size_t StatusHandlerCount() const { return handlers_.size(); }

  // From the tracker: the new status (reported when it differs) and its pose.
  void Report(TrackableStatus status, const TargetPose& pose);

  BOOST_DESCRIBE_CLASS(ImageTargetBehaviour, (), (targetName), (), ())

 protected:
  void OnDisable() override;

 private:
  StatusHandlers handlers_;
  TrackableStatus status_ = TrackableStatus::NoPose;
  TargetPose pose_;
};

}  // namespace pelko
