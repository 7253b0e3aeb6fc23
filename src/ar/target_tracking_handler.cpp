/*
 * Shows and hides a target's content as its tracking status changes. Each change is classified,
 * passed to OnTracking with the target's name or none, and can end in ShowContent or HideContent.
 * Registration in Start is paired with removal in OnDestroy, so that the target does not keep a
 * handler that is gone.
 */
#include "ar/target_tracking_handler.h"

#include "ar/scene_object_lists.h"
#include "ar/tracking_status_rule.h"
#include "platform/engine/transform.h"
#include "shell/debug_log_manager.h"

namespace pelko {

void TargetTrackingHandler::Start() {
  mTrackableBehaviour = gameObject().GetComponent<ImageTargetBehaviour>();
  if (ImageTargetBehaviour* target = mTrackableBehaviour.Get()) {
    target->RegisterStatusHandler(this, &TargetTrackingHandler::OnTrackableStateChanged);
  }
  Setup();
}

void TargetTrackingHandler::OnDestroy() {
  if (ImageTargetBehaviour* target = mTrackableBehaviour.Get()) {
    target->UnregisterStatusHandler(this, &TargetTrackingHandler::OnTrackableStateChanged);
  }
}

void TargetTrackingHandler::Setup() {
  SetAllActive(toShowList, false);
}

void TargetTrackingHandler::OnTrackableStateChanged(TrackableStatus previous, TrackableStatus now) {
  m_PreviousStatus = previous;
  m_NewStatus = now;
  ImageTargetBehaviour* target = mTrackableBehaviour.Get();
  const std::string name = target ? target->TrackableName() : std::string();
  switch (ClassifyStatusChange(previous, now)) {
    case TrackingChange::Found:
      OnTracking(true, name);
      break;
    case TrackingChange::LostWithName:
      OnTracking(false, name);
      break;
    // This loss passes nullopt, which CheckIfIsSameTrack keeps apart from an empty name.
    case TrackingChange::Lost:
      OnTracking(false, std::nullopt);
      break;
  }
}

void TargetTrackingHandler::OnTracking(bool found, const std::optional<std::string>& trackedName) {
  // Runs before the early return, so a refused find still updates the last name.
  CheckIfIsSameTrack(trackedName);
  if (found) {
    if (dontShowIfAnotherIsTracking && isShowing) return;
    ShowContent();
  } else if (hideToShowListOnTrackingLost) {
    if (isShowing) HideContent();
    isShowing = false;
  }
  LogToConsole("AR Target Name: " + trackedName.value_or(""));
}

void TargetTrackingHandler::ShowContent() {
  isShowing = true;
  currentTargetObject = &gameObject();
  for (const Ref<Transform>& each : attachContentOnShow) {
    Transform* content = each.Get();
    if (!content) continue;
    // Parented first, so that the resets below place the content at this target's own origin.
    content->gameObject().SetParent(&gameObject());
    content->localPosition = {};
    content->localRotation = {};
    content->localScale = Vec3::One();
  }
  SetAllActive(toShowList, true);
  // Listeners run with the show list already activated and the hide list not yet hidden.
  onTrackingFoundEvents.Invoke();
  SetAllActive(toHideList, false);
}

void TargetTrackingHandler::HideContent() {
  SetAllActive(toShowList, false);
  onTrackingLostEvents.Invoke();
  // Done last, so an object in both lists ends up shown.
  SetAllActive(toHideList, true);
}

void TargetTrackingHandler::CheckIfIsSameTrack(const std::optional<std::string>& trackedName) {
  // Two nameless losses in a row count as the same. Found "A", lost without a name, found "A"
  // again does not, because the loss stored nullopt.
  if (trackedName == lastTrackableName) {
    isSameTrack = true;
  } else {
    isSameTrack = false;
    lastTrackableName = trackedName;
  }
}

}  // namespace pelko
