#pragma once
// Small behaviours that make AR content lively: Billboard keeps an object turned to the
// camera, IKFaceFollow makes a character look at an object (blending the look in and out
// through its animator's look-at pass), LoopMovement spins an object at a rate per frame.

#include "platform/anim/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace pelko {

enum class PivotAxis { Free = 0, Y = 1 };
BOOST_DESCRIBE_ENUM(PivotAxis, Free, Y)

class Billboard : public Behaviour {
 public:
  pelko::PivotAxis PivotAxis = PivotAxis::Free;
  Ref<Transform> TargetTransform;
  bool negativeAxis = false;

  void ApllyBillboard();

  BOOST_DESCRIBE_CLASS(Billboard, (), (PivotAxis, TargetTransform, negativeAxis, ApllyBillboard),
                       (), ())

 protected:
  void OnEnable() override;
  void Update() override { ApllyBillboard(); }
};

class IKFaceFollow : public Behaviour, public AnimatorIKHandler {
 public:
  Ref<Animator> animator;
  bool ikActive = false;
  Ref<Transform> lookObj;
  float ikValue = 0;

  void PlayIKFolow(bool ikTransition);
  void StopIKFolow(bool ikTransition);
  void OnAnimatorIK(int layerIndex) override;

  BOOST_DESCRIBE_CLASS(IKFaceFollow, (), (ikActive, lookObj, ikValue, PlayIKFolow, StopIKFolow), (),
                       ())

 protected:
  void Start() override;

 private:
  Routine PlayIKFolowProcess(bool ikTransition);
  Routine StopIKFolowProcess(bool ikTransition);
};

class LoopMovement : public Behaviour {
 public:
  Ref<Transform> thisTransform;
  bool canRotateSelf = false;
  Vec3 rotateSelf;

  void RotateSelf();

  BOOST_DESCRIBE_CLASS(LoopMovement, (), (thisTransform, canRotateSelf, rotateSelf, RotateSelf), (),
                       ())

 protected:
  void Awake() override;
  void Update() override { RotateSelf(); }
};

}  // namespace pelko
