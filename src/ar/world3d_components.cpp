/*
 * Binds the component types of the 3D world to the string names they are registered under, each
 * name spelled like its type.
 */
#include "ar/world3d_components.h"

#include "ar/camera_gyro_controller.h"
#include "ar/camera_improves.h"
#include "ar/camera_mouse_rotate.h"
#include "ar/child_collision_sender.h"
#include "ar/model_effects.h"
#include "ar/models_manipulation.h"
#include "ar/object_constrain.h"
#include "ar/object_spawned.h"
#include "ar/objects_spawner.h"
#include "ar/tap_hit_sender.h"
#include "platform/engine/reflection.h"

namespace pelko {

void RegisterWorld3dComponents() {
  RegisterComponent<CameraGyroController>("CameraGyroController");
  RegisterComponent<CameraMouseRotate>("CameraMouseRotate");
  RegisterComponent<CameraImproves>("CameraImproves");
  RegisterComponent<ObjectsSpawner>("ObjectsSpawner");
  RegisterComponent<ObjectSpawned>("ObjectSpawned");
  RegisterComponent<ChildCollisionSender>("ChildCollisionSender");
  RegisterComponent<ObjectConstrain>("ObjectConstrain");
  // ObjectFollow has no header of its own in the list above, and neither have Billboard,
  // IKFaceFollow and LoopMovement. They arrive through the other includes, so an include may serve
  // more registrations than its name suggests.
  RegisterComponent<ObjectFollow>("ObjectFollow");
  RegisterComponent<ModelsManipulation>("ModelsManipulation");
  RegisterComponent<Billboard>("Billboard");
  RegisterComponent<IKFaceFollow>("IKFaceFollow");
  RegisterComponent<LoopMovement>("LoopMovement");
  RegisterComponent<TapHitSender>("TapHitSender");
}

}  // namespace pelko
