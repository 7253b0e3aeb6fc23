/*
 * Runs one pooled object through its life: enabling resets it, Update moves it, collision messages
 * use up its lives, and a final hit starts a delayed hide. currentLifes and canMove carry the
 * state between these stages, and OnEnable restores both, so reuse depends on the object being
 * deactivated and activated again. The flash and the hide run as routines spread over frames.
 */
#include "ar/object_spawned.h"

#include <algorithm>

#include "ar/object_constrain.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rotation_math.h"
#include "platform/render3d/camera.h"
#include "platform/widgets/graphic.h"

namespace pelko {

void ObjectSpawned::Awake() {
  if (!thisCollider2D) thisCollider2D = gameObject().GetComponent<BoxCollider2D>();
  if (!thisCollider3D) thisCollider3D = gameObject().GetComponent<BoxCollider>();
}

void ObjectSpawned::Start() {
  if (GameObject* effect = destroyFX.Get()) effect->SetActive(false);
}

void ObjectSpawned::OnEnable() {
  for (Collider* collider : {static_cast<Collider*>(thisCollider2D.Get()),
                             static_cast<Collider*>(thisCollider3D.Get())}) {
    if (!collider) continue;
    collider->SetEnabled(true);
    // A collider may sit on another object, which would otherwise keep its own layer instead of
    // the one given to this object.
    collider->gameObject().layer = gameObject().layer;
  }
  currentLifes = lifes;
  if (GameObject* shown = model.Get()) shown->SetActive(true);
  canMove = true;
  // Applied at each enable, the first included, and not reset here: 0.01 becomes 0.02, then 0.03.
  if (incrementSpeedOnRespawn) enemySpeed += incrementSpeedOnRespawnCount;
  if (canSetRotationOnEnable) {
    transform().SetRotation(
        Quat::Euler(setRotationOnEnable.x, setRotationOnEnable.y, setRotationOnEnable.z));
  }
}

void ObjectSpawned::Move() {
  Transform* goal = target.Get();
  if (!goal || !canMove) return;
  Transform& t = transform();
  // Turning comes first so that the step follows the new heading; the object curves towards its
  // goal.
  t.SetRotation(Nlerp(t.rotation(), LookRotation(goal->position() - t.position()), rotationSpeed));
  const Vec3 step = t.rotation().Rotate(forward) * enemySpeed;
  // Inverse movement backs away along the heading while the object still turns to face its target.
  t.SetPosition(inverseMove ? t.position() - step : t.position() + step);
}

bool ObjectSpawned::ReceiveCollisionMessage(std::string_view operation,
                                            const CollisionSenderStructure& data) {
  if (operation != "CollisionProcess") return false;
  CollisionProcess(data);
  return true;
}

void ObjectSpawned::CollisionProcess(const CollisionSenderStructure& /*collisionData*/) {
  if (useHitColor) {
    // Ends a running flash first, so that two routines do not write the same material colours.
    StopRoutine(hitEffect_);
    hitEffect_ = StartRoutine(HitEffect());
  }
  // With lifes at 1, the first hit brings the count to 0 and returns; the second goes on to the
  // ending below.
  if (currentLifes > 0) {
    --currentLifes;
    return;
  }
  EnableDisableColliders(false);
  if (GameObject* shown = model.Get()) shown->SetActive(false);
  if (GameObject* effect = destroyFX.Get()) effect->SetActive(true);
  canMove = false;
  (void)StartRoutine(WaitForExplosionEnd());
}

Routine ObjectSpawned::HitEffect() {
  std::vector<MeshRenderer*> renderers;
  for (const Ref<MeshRenderer>& r : meshRenderers) renderers.push_back(r.Get());
  for (const Ref<SkinnedMeshRenderer>& r : skinnedMeshRenderers) renderers.push_back(r.Get());
  for (MeshRenderer* renderer : renderers) {
    if (!renderer) continue;
    const Ref<MeshRenderer> alive(renderer);
    for (std::size_t i = 0; i < renderer->materials.size(); ++i) {
      renderer->materials[i].color = hitColor;
      float elapsed = 0;
      // The blend is complete at 1 s and the normal colour holds for the last 0.25 s. Materials
      // flash one after another, not together.
      while (elapsed < 1.25f) {
        if (!alive || i >= renderer->materials.size()) break;
        renderer->materials[i].color = Lerp(hitColor, normalColor, std::min(elapsed, 1.0f));
        co_await NextFrame();
        elapsed += Time::deltaTime();
      }
      if (alive && i < renderer->materials.size()) renderer->materials[i].color = normalColor;
      co_await NextFrame();
      if (!alive) break;
    }
  }
}

Routine ObjectSpawned::WaitForExplosionEnd() {
  co_await WaitForSeconds(2);
  if (GameObject* effect = destroyFX.Get()) effect->SetActive(false);
  // The spawner takes an inactive copy as free, so this is what returns the object to the pool.
  gameObject().SetActive(false);
}

void ObjectSpawned::SetTarget(Transform* newTarget) {
  target = newTarget;
  if (!useModelRotationConstrain) return;
  GameObject* shown = model.Get();
  auto* constrain = shown ? shown->GetComponent<ObjectConstrain>() : nullptr;
  // A constraint set to use the main camera keeps it; otherwise the model turns to the same target
  // that the object moves towards.
  if (constrain && !constrain->useMainCameraForTarget) constrain->targetConstrain = newTarget;
}

void ObjectSpawned::EnableDisableColliders(bool enable) {
  if (BoxCollider2D* flat = thisCollider2D.Get()) flat->SetEnabled(enable);
  if (BoxCollider* box = thisCollider3D.Get()) box->SetEnabled(enable);
}

void ObjectSpawned::InverseMove() {
  inverseMove = !inverseMove;
}

}  // namespace pelko
