#pragma once
// A pooled object of an AR mini-game: when shown (spawned) it gets its lives back, moves
// a little faster than last time, and each frame turns towards its target and steps
// forward (per frame, not per second). A hit (the by-name message "CollisionProcess")
// flashes it and takes a life; the hit after its last life hides the model, plays the
// destroy effect and, 2 s later, hides the object: free in the pool again.

#include "ar/collision_message.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/physics/collider.h"
#include "platform/render3d/mesh_renderer.h"

namespace pelko {

class ObjectSpawned : public Behaviour, public CollisionMessageReceiver {
 public:
  Ref<BoxCollider2D> thisCollider2D;
  Ref<BoxCollider> thisCollider3D;
  bool canMove = true;
  Ref<Transform> target;
  bool canSetRotationOnEnable = false;
  Vec3 setRotationOnEnable;
  float enemySpeed = 0.01f;
  bool incrementSpeedOnRespawn = true;
  float incrementSpeedOnRespawnCount = 0.01f;
  bool inverseMove = false;
  static constexpr Vec3 forward{0, 0, 1};
  float rotationSpeed = 0.25f;
  int lifes = 1;
  int currentLifes = 1;
  Ref<GameObject> model;
  bool useModelRotationConstrain = false;
  Ref<GameObject> destroyFX;
  bool useHitColor = false;
  Color normalColor{1, 1, 1, 1};
  Color hitColor{1, 0.25f, 0.25f, 1};
  std::vector<Ref<MeshRenderer>> meshRenderers;
  std::vector<Ref<SkinnedMeshRenderer>> skinnedMeshRenderers;

  void CollisionProcess(const CollisionSenderStructure& collisionData);
  void EnableDisableColliders(bool enable);
  void SetTarget(Transform* newTarget);
  void Move();
  void InverseMove();
  bool ReceiveCollisionMessage(std::string_view operation,
                               const CollisionSenderStructure& data) override;
  [[nodiscard]] bool hitEffectRunning() const { return IsRunning(hitEffect_); }

  BOOST_DESCRIBE_CLASS(ObjectSpawned, (),
                       (thisCollider2D, thisCollider3D, canMove, target, canSetRotationOnEnable,
                        setRotationOnEnable, enemySpeed, incrementSpeedOnRespawn,
                        incrementSpeedOnRespawnCount, inverseMove, rotationSpeed, lifes,
                        currentLifes, model, useModelRotationConstrain, destroyFX, useHitColor,
                        normalColor, hitColor, meshRenderers, skinnedMeshRenderers,
                        EnableDisableColliders, InverseMove),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override { Move(); }

 private:
  Routine HitEffect();
  Routine WaitForExplosionEnd();
  RoutineHandle hitEffect_;
};

}  // namespace pelko
