#pragma once
// What the image-target tracker says about one target and about its camera. The numbers are
// part of the seam: handlers compare them as integers (0 no pose ... 4 extended tracked).
//
//   if (status >= TrackableStatus::Detected) ShowContent();

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace pelko {

enum class TrackableStatus {
  NoPose = 0,
  Limited = 1,
  Detected = 2,
  Tracked = 3,
  ExtendedTracked = 4,
};
BOOST_DESCRIBE_ENUM(TrackableStatus, NoPose, Limited, Detected, Tracked, ExtendedTracked)

// The camera device's focus modes, in the order the focus button cycles through them.
enum class FocusMode {
  Normal = 0,
  TriggerAuto = 1,
  ContinuousAuto = 2,
  Infinity = 3,
  Macro = 4,
};
BOOST_DESCRIBE_ENUM(FocusMode, Normal, TriggerAuto, ContinuousAuto, Infinity, Macro)

[[nodiscard]] std::string_view FocusModeName(FocusMode mode);

// A target's pose seen from the camera, in the engine's axes: the camera looks along +z with
// +y up; the target's own frame has +x to the right of the page, +z towards the page's top
// and +y out of the page. Lengths are in target widths.
struct TargetPose {
  Vec3 position;  // the target's centre in camera space
  Quat rotation;  // the target's axes in camera space
};

// One target's state after a camera frame.
struct TargetReport {
  std::string name;
  TrackableStatus status = TrackableStatus::NoPose;
  TargetPose pose;
};

}  // namespace pelko
