#pragma once
// How the target handlers read a status change (previous, new): detected, tracked and
// extended tracked are found; tracked to no pose is a loss that knows the target's name;
// every other change (to limited among them) is a loss without a name.

#include <string_view>

#include "platform/engine/log.h"
#include "platform/tracker/trackable_status.h"

namespace pelko {

enum class TrackingChange { Found, LostWithName, Lost };

[[nodiscard]] constexpr TrackingChange ClassifyStatusChange(TrackableStatus previous,
                                                            TrackableStatus now) {
  if (now == TrackableStatus::Detected || now == TrackableStatus::Tracked ||
      now == TrackableStatus::ExtendedTracked) {
    return TrackingChange::Found;
  }
  if (previous == TrackableStatus::Tracked && now == TrackableStatus::NoPose) {
    return TrackingChange::LostWithName;
  }
  return TrackingChange::Lost;
}

// The simple handlers' reading: the platform log names the target when it is found or lost
// with its name, then `found` or `lost` runs.
template <typename Found, typename Lost>
void DispatchStatusChange(TrackableStatus previous, TrackableStatus now, std::string_view name,
                          Found found, Lost lost) {
  switch (ClassifyStatusChange(previous, now)) {
    case TrackingChange::Found:
      Log::Info("Trackable {} found", name);
      found();
      break;
    case TrackingChange::LostWithName:
      Log::Info("Trackable {} lost", name);
      lost();
      break;
    case TrackingChange::Lost:
      lost();
      break;
  }
}

}  // namespace pelko
