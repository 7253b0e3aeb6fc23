#pragma once
// Colliders: the shapes the physics world (physics_world.h) tests for contacts and rays.
// A collider takes part while it is enabled and its object is active; it follows its
// object's transform (position, rotation and scale), so every body is kinematic: moved by
// whoever moves the transform, never by the world. `center`/`offset` are in the object's
// own frame.
//
// 2D box colliders live on the same path as flat boxes: they meet only other 2D colliders,
// in the XY plane whatever their depth, and deliver the same contact calls.
//
// Contact calls go to every enabled behaviour on the collider's object that derives from
// ContactListener, after the physics step at the start of each frame: a pair where either
// collider is a trigger gets OnTrigger*, others OnCollision*; Enter on the first frame of
// touching, Stay on each later one, Exit on the first frame apart (no Exit when one of
// them is disabled or destroyed).
//
//   class Pickup : public Behaviour, public ContactListener {
//     void OnTriggerEnter(Collider& other) override { ... }
//   };

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pelko {

class Collider;

class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionStay(Collider& /*other*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}
};

enum class ColliderShape { Box, Sphere, Box2D };

class Collider : public Behaviour {
 public:
  bool isTrigger = false;

  [[nodiscard]] virtual ColliderShape shape() const = 0;
  // The world's handle on this collider; 0 while it takes no part.
  std::uint64_t worldId = 0;

  BOOST_DESCRIBE_CLASS(Collider, (), (isTrigger), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vec3 center;
  Vec3 size = Vec3::One();
  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box; }
  BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (center, size), (), ())
};

class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;
  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere; }
  BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (center, radius), (), ())
};

class BoxCollider2D : public Collider {
 public:
  Vec2 offset;
  Vec2 size{1, 1};
  [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box2D; }
  BOOST_DESCRIBE_CLASS(BoxCollider2D, (Collider), (offset, size), (), ())
};

// Marks a body; the world moves no body itself, so every body is kinematic whatever
// `isKinematic` says (the field is kept for scenes and behaviours that read it).
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = false;
  BOOST_DESCRIBE_CLASS(Rigidbody, (), (isKinematic, useGravity), (), ())
};

}  // namespace pelko
