/*
 * Small behaviours that animate models. Billboard orients its object along the line to a target,
 * IKFaceFollow fades the weight of a look-at through routines that its animator callback reads,
 * and LoopMovement spins a transform.
 */
#include "ar/model_effects.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rotation_math.h"
#include "platform/render3d/camera.h"

namespace pelko {

void Billboard::OnEnable() {
  if (!TargetTransform) {
    if (Camera* main = Camera::main()) TargetTransform = &main->transform();
  }
  ApllyBillboard();
}

void Billboard::ApllyBillboard() {
  Transform* target = TargetTransform.Get();
  if (!target) return;
  Vec3 d = target->position() - transform().position();
  if (PivotAxis == PivotAxis::Y) d.y = 0;
  // Too short a vector gives no usable direction, so the old rotation stays. The limit is on the
  // squared length, about 0.03 units, and a Y pivot reaches it when the target is directly
  // overhead.
  if (Dot(d, d) < 0.001f) return;
  transform().SetRotation(LookRotation(negativeAxis ? d : d * -1.0f, {0, 1, 0}));
}

void IKFaceFollow::Start() {
  animator = gameObject().GetComponent<Animator>();
}

void IKFaceFollow::OnAnimatorIK(int /*layerIndex*/) {
  Animator* rig = animator.Get();
  if (!rig) return;
  // Set before the ikActive test, so that the zero weight left by a finished stop still reaches
  // the rig.
  rig->SetLookAtWeight(ikValue);
  if (!ikActive) return;
  if (Transform* look = lookObj.Get()) rig->SetLookAtPosition(look->position());
}

void IKFaceFollow::PlayIKFolow(bool ikTransition) {
  (void)StartRoutine(PlayIKFolowProcess(ikTransition));
}

void IKFaceFollow::StopIKFolow(bool ikTransition) {
  (void)StartRoutine(StopIKFolowProcess(ikTransition));
}

Routine IKFaceFollow::PlayIKFolowProcess(bool ikTransition) {
  ikActive = true;
  if (!ikTransition) {
    ikValue = 1;
    co_return;
  }
  for (float t = 0; t < 1.1f; t += Time::deltaTime()) {
    // Each frame closes a growing share of the gap: at t = 0.5, a value of 0.6 becomes 0.8.
    // Running t up to 1.1 leaves room for a frame whose share is the full 1, which lands exactly
    // on the target.
    ikValue += (1 - ikValue) * std::min(t, 1.0f);
    co_await NextFrame();
  }
}

Routine IKFaceFollow::StopIKFolowProcess(bool ikTransition) {
  if (!ikTransition) {
    ikValue = 0;
    ikActive = false;
    co_return;
  }
  for (float t = 0; t < 1.1f; t += Time::deltaTime()) {
    ikValue += (0 - ikValue) * std::min(t, 1.0f);
    co_await NextFrame();
  }
  // Cleared only after the fade, so the look position keeps following lookObj while the weight
  // falls.
  ikActive = false;
}

void LoopMovement::Awake() {
  if (!thisTransform) thisTransform = &transform();
}

void LoopMovement::RotateSelf() {
  if (!canRotateSelf) return;
  // Each call turns by the full rotateSelf, with no scaling by frame time here.
  if (Transform* spun = thisTransform.Get()) spun->Rotate(rotateSelf);
}

}  // namespace pelko
