/*
 * Pairs each tracker component type with a literal name, which stays the same if the class is
 * renamed.
 */
#include "platform/tracker/tracker_components.h"

#include "platform/engine/reflection.h"
#include "platform/tracker/image_target.h"
#include "platform/tracker/tracker_camera.h"

namespace pelko {

void RegisterTrackerComponents() {
  RegisterComponent<ImageTargetBehaviour>("ImageTargetBehaviour");
  RegisterComponent<TrackerCamera>("TrackerCamera");
}

}  // namespace pelko
