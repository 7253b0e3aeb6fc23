/*
 * Declares two per-frame behaviours that write their own transform. ObjectConstrain can set a
 * starting rotation when it wakes, is enabled and starts, then reapplies its rules in LateUpdate,
 * so most edits to its fields take effect on the next pass. ObjectFollow moves in Update, so when
 * both sit on one object the constraint has the last word in a frame.
 */
#pragma once
// Pins a transform's position or rotation, clamps its rotation to ranges of Euler angles
// (each read in 0..360) and turns it towards a target, late in each frame.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace pelko {

enum class ConstrainSpace { World = 0, Self = 1 };
BOOST_DESCRIBE_ENUM(ConstrainSpace, World, Self)

class ObjectConstrain : public Behaviour {
 public:
  // Applies to the pinned position, pinned rotation and ranges; the target turn is done in world
  // space.
  ConstrainSpace currentSpace = ConstrainSpace::World;
  bool constrainPosition = false;
  Vec3 constrainToPosition;
  bool constrainRotation = false;
  Vec3 constrainToRotation;
  bool canSetRotationOnEnable = false;
  Vec3 setRotationOnEnable;
  bool useTargetConstrain = false;
  // Read once, in Start: switching it on later does not fetch the camera.
  bool useMainCameraForTarget = false;
  Ref<Transform> targetConstrain;
  bool useTargetConstrainOnlyY = false;
  // Blend factor per call, not degrees per second, so the pace of the turn depends on the frame
  // rate.
  float rotationSpeed = 0.25f;
  bool constrainRoationWithRange = false;
  // The defaults leave angles read in 0..360 unchanged; a negative minimum has no effect on such
  // readings.
  float rotationRangeXMin = 0, rotationRangeXMax = 360;
  float rotationRangeYMin = 0, rotationRangeYMax = 360;
  float rotationRangeZMin = 0, rotationRangeZMax = 360;

  void ApplyConstrain();

  BOOST_DESCRIBE_CLASS(ObjectConstrain, (),
                       (currentSpace, constrainPosition, constrainToPosition, constrainRotation,
                        constrainToRotation, canSetRotationOnEnable, setRotationOnEnable,
                        useTargetConstrain, useMainCameraForTarget, targetConstrain,
                        useTargetConstrainOnlyY, rotationSpeed, constrainRoationWithRange,
                        rotationRangeXMin, rotationRangeXMax, rotationRangeYMin, rotationRangeYMax,
                        rotationRangeZMin, rotationRangeZMax, ApplyConstrain),
                       (), ())

 protected:
  void Awake() override { SetRotationOnEnable(); }
  void OnEnable() override { SetRotationOnEnable(); }
  void Start() override;
  void LateUpdate() override { ApplyConstrain(); }

 private:
  void SetRotationOnEnable();
};

class ObjectFollow : public Behaviour {
 public:
  bool canFollow = true;
  Ref<Transform> target;
  Vec3 offset;
  bool useAxisX = true, useAxisY = true, useAxisZ = true;
  // Share of the remaining distance covered in each Update.
  float smoothLerp = 0.1f;

  BOOST_DESCRIBE_CLASS(ObjectFollow, (),
                       (canFollow, target, offset, useAxisX, useAxisY, useAxisZ, smoothLerp), (),
                       ())

 protected:
  void Update() override;
};

}  // namespace pelko
