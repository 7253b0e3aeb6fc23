/*
 * Ties the name of each AR component to its C++ type through RegisterComponent, so that a scene
 * can ask for one by name.
 */
#include "ar/ar_components.h"

#include "ar/ar_manager.h"
#include "ar/ar_section_scenery.h"
#include "ar/camera_trigger_buttons.h"
#include "ar/custom_trackable_event_handler.h"
#include "ar/target_show_hide_handler.h"
#include "ar/target_tracking_handler.h"
#include "ar/tracked_camera_smooth.h"
#include "ar/tracker_start_on_show_section.h"
#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {

// The strings equal the class names today, but nothing enforces it: renaming a class leaves its
// string alone, while changing a string breaks the scenes that use it. This has to run before a
// scene that names one of these components is loaded.
void RegisterArComponents() {
  RegisterComponent<ARManager>("ARManager");
  RegisterComponent<ARSectionScenery>("ARSectionScenery");
  RegisterComponent<TargetTrackingHandler>("TargetTrackingHandler");
  RegisterComponent<TargetShowHideHandler>("TargetShowHideHandler");
  RegisterComponent<CustomTrackableEventHandler>("CustomTrackableEventHandler");
  RegisterComponent<TrackerStartOnShowSection>("TrackerStartOnShowSection");
  RegisterComponent<TrackedCameraSmooth>("TrackedCameraSmooth");
  RegisterComponent<CameraFlashLightTriggerButton>("CameraFlashLightTriggerButton");
  RegisterComponent<CameraFocusModeTriggerButton>("CameraFocusModeTriggerButton");
}

}  // namespace pelko
