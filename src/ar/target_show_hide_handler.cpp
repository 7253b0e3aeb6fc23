/*
 * Switches two object lists as a target is found or lost. Handlers of this class share isShowing,
 * so one target's content can keep another's from appearing.
 */
#include "ar/target_show_hide_handler.h"

#include "ar/scene_object_lists.h"
#include "ar/tracking_status_rule.h"
#include "platform/engine/log.h"

namespace pelko {

void TargetShowHideHandler::Start() {
  mTrackableBehaviour = gameObject().GetComponent<ImageTargetBehaviour>();
  if (ImageTargetBehaviour* target = mTrackableBehaviour.Get()) {
    target->RegisterStatusHandler(this, &TargetShowHideHandler::OnTrackableStateChanged);
  }
  SetAllActive(toShowList, false);
}

void TargetShowHideHandler::OnTrackableStateChanged(TrackableStatus previous, TrackableStatus now) {
  const std::string name =
      mTrackableBehaviour ? mTrackableBehaviour->TrackableName() : std::string();
  DispatchStatusChange(
      previous, now, name, [this] { OnTrackingFound(); }, [this] { OnTrackingLost(); });
}

void TargetShowHideHandler::OnTrackingFound() {
  Log::Info("OnTrackingFound");
  // A refused find is dropped, not queued: it takes another found event to show this content.
  if (dontShowIfAnotherIsTracking && isShowing) return;
  isShowing = true;
  SetAllActive(toShowList, true);
  // Hiding comes second, so an object in both lists ends up hidden.
  SetAllActive(toHideList, false);
}

void TargetShowHideHandler::OnTrackingLost() {
  Log::Info("OnTrackingLost");
  // With the option off, the content and the shared flag both stay as they are.
  if (!hideToShowListOnTrackingLost) return;
  if (isShowing) {
    SetAllActive(toShowList, false);
    SetAllActive(toHideList, true);
  }
  isShowing = false;
}

}  // namespace pelko
