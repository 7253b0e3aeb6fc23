/*
 * Turns a screen point into a ray through the camera on the same object and returns the object of
 * the nearest collider it meets. Enabling adds it to the PointerRaycaster set and disabling takes
 * it out.
 */
#include "platform/physics/physics_raycaster.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render3d/camera.h"
#include "platform/widgets/screen_size.h"

namespace pelko {

void PhysicsRaycaster::OnEnable() {
  PointerRaycaster::Add(*this);
}

void PhysicsRaycaster::OnDisable() {
  PointerRaycaster::Remove(*this);
}

GameObject* PhysicsRaycaster::RaycastScreen(Vec2 screen) {
  const auto* camera = gameObject().GetComponent<Camera>();
  // Without a camera that is on there is no ray, so nothing is hit.
  if (!camera || !camera->isActiveAndEnabled()) return nullptr;
  const Camera::Ray ray = camera->ScreenPointToRay(screen, static_cast<float>(Screen::width()),
                                                   static_cast<float>(Screen::height()));
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, eventMask)) return nullptr;
  return &hit.collider->gameObject();
}

}  // namespace pelko
