#pragma once
// The collision world on Bullet: every collider that is on (collider.h), its contacts and
// ray casts, and the layer collision matrix. One world serves the current engine; it is
// made when the first collider comes on and steps at the start of each frame (an Input
// hook, after the host's input): colliders follow their transforms, contacts are found and
// the Enter/Stay/Exit calls delivered, before any Update of that frame.
//
//   Physics::IgnoreLayerCollision(8, 9);           // layers 8 and 9 pass through
//   RaycastHit hit;
//   if (Physics::Raycast(origin, direction, hit, 100, 1 << 8)) Use(hit.collider);

#include <limits>
#include <memory>

#include "platform/engine/math.h"

namespace pelko {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

struct Physics {
  // The nearest collider the ray meets within `maxDistance`, on a layer in `layerMask`,
  // triggers included. The world is brought up to date with the transforms first.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = -1);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Steps now: syncs, finds contacts, delivers their calls (the frame hook does this).
  static void Step();
  // How many colliders take part (for checks and benchmarks).
  [[nodiscard]] static std::size_t colliderCount();
};

namespace physics_detail {
void Register(Collider& collider);
void Unregister(Collider& collider);
}  // namespace physics_detail

}  // namespace pelko
