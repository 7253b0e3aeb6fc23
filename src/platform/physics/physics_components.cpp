/*
 * Ties each physics component type to the name it is registered under, which is the class name for
 * all five, the raycaster included.
 */
#include "platform/physics/physics_components.h"

#include "platform/engine/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_raycaster.h"

namespace pelko {

void RegisterPhysicsComponents() {
  RegisterComponent<BoxCollider>("BoxCollider");
  RegisterComponent<SphereCollider>("SphereCollider");
  RegisterComponent<BoxCollider2D>("BoxCollider2D");
  RegisterComponent<Rigidbody>("Rigidbody");
  RegisterComponent<PhysicsRaycaster>("PhysicsRaycaster");
}

}  // namespace pelko
