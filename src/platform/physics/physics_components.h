#pragma once
// Registers the colliders, the body marker and the physics raycaster with the scene loader.

namespace pelko {

void RegisterPhysicsComponents();

}  // namespace pelko
