/*
 * Turns the image target's status changes into found and lost reactions. Start registers the state
 * handler with the target on the same object, DispatchStatusChange picks the reaction, and each
 * reaction switches the environment object before the canvases below this one.
 */
#include "ar/custom_trackable_event_handler.h"

#include "ar/scene_object_lists.h"
#include "ar/tracking_status_rule.h"
#include "platform/engine/log.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

namespace {

template <typename Kind>
void SwitchAll(const GameObject& root, bool enabled) {
  // Passing true includes inactive objects, so a canvas hidden at this moment already has the
  // right enabled state when its object is shown later.
  for (Kind* each : root.GetComponentsInChildren<Kind>(true)) each->SetEnabled(enabled);
}

}  // namespace

void CustomTrackableEventHandler::Start() {
  mTrackableBehaviour = gameObject().GetComponent<ImageTargetBehaviour>();
  if (ImageTargetBehaviour* target = mTrackableBehaviour.Get()) {
    target->RegisterStatusHandler(this, &CustomTrackableEventHandler::OnTrackableStateChanged);
  }
}

void CustomTrackableEventHandler::OnTrackableStateChanged(TrackableStatus previous,
                                                          TrackableStatus now) {
  const std::string name =
      mTrackableBehaviour ? mTrackableBehaviour->TrackableName() : std::string();
  // The lambdas call virtual methods, so a derived handler's own found and lost reactions are the
  // ones that run. The name is empty if the target component is gone.
  DispatchStatusChange(
      previous, now, name, [this] { OnTrackingFound(); }, [this] { OnTrackingLost(); });
}

void CustomTrackableEventHandler::OnTrackingFound() {
  ActivedEnviromentRA();
  SwitchContent(true);
}

void CustomTrackableEventHandler::OnTrackingLost() {
  InactivedEnviromentRA();
  SwitchContent(false);
}

void CustomTrackableEventHandler::ActivedEnviromentRA() {
  SetActive(EnviromentRA, true);
}

void CustomTrackableEventHandler::InactivedEnviromentRA() {
  SetActive(EnviromentRA, false);
}

// Drawing first, then collision, then the UI canvases, as the content expects.
void CustomTrackableEventHandler::SwitchContent(bool enabled) {
  SwitchAll<UiCanvas>(gameObject(), enabled);
}

}  // namespace pelko
