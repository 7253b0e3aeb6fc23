/*
 * Checks the quaternion helpers against rotations that can be worked out by hand. Vectors are
 * compared per component and rotations mostly by the angle between them in degrees, because a
 * quaternion and its negation stand for the same rotation.
 */
#include "platform/engine/rotation_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelko {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(RotationMath, EulerAppliesZThenXThenY) {
  const Quat q = Quat::Euler(90, 90, 90);
  // z first: x axis to y; then x: y to z; then y: z to x.
  ExpectNear(q.Rotate({1, 0, 0}), {1, 0, 0});
  // In a product the right factor acts first, so this spells out Z, then X, then Y.
  EXPECT_NEAR(AngleBetween(q, AngleAxis(90, {0, 1, 0}) * AngleAxis(90, {1, 0, 0}) *
                                  AngleAxis(90, {0, 0, 1})),
              0, 0.05f);
  // Euler(90, 0, 0) turns the forward axis down, as the gyroscope's base needs.
  ExpectNear(Quat::Euler(90, 0, 0).Rotate({0, 0, 1}), {0, -1, 0});
  ExpectNear(Quat::Euler(0, 90, 0).Rotate({0, 0, 1}), {1, 0, 0});
}

TEST(RotationMath, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 set, read;
  };
  // Angles come back wrapped, such as -10 as 350 and 370 as 10. The x values stay away from 90,
  // where yaw and roll can no longer be told apart.
  const Case cases[] = {{{10, 20, 30}, {10, 20, 30}},
                        {{-10, -20, -30}, {350, 340, 330}},
                        {{0, 370, 0}, {0, 10, 0}},
                        {{45, 0, 0}, {45, 0, 0}},
                        {{0, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    const Vec3 read = Quat::Euler(c.set.x, c.set.y, c.set.z).EulerAngles();
    ExpectNear(read, c.read, 0.01f);
    for (float angle : {read.x, read.y, read.z}) {
      // ExpectNear alone would let -0.005 pass for 0.
      EXPECT_GE(angle, 0);
      EXPECT_LT(angle, 360);
    }
  }
}

TEST(RotationMath, SlerpByAFifthLeavesPointEightOfTheAngleEachStep) {
  Quat current;
  const Quat target = Quat::Euler(10, 160, 30);
  const float first = AngleBetween(current, target);
  for (int n = 1; n <= 10; ++n) {
    // Each step covers a fifth of what is left, not of the whole, so after ten steps 0.8^10, about
    // 0.107 of the first angle, remains.
    current = Slerp(current, target, 0.2f);
    EXPECT_NEAR(AngleBetween(current, target), first * std::pow(0.8f, n), 0.05f) << n;
  }
}

TEST(RotationMath, InterpolationsTakeTheShorterWay) {
  const Quat from = AngleAxis(170, {0, 1, 0});
  const Quat to = AngleAxis(-170, {0, 1, 0});  // 20 degrees away through 180
  // The same rotation with the opposite sign. One of the two targets has a negative dot product
  // with from, and blending without flipping the sign would go the long way round through 0.
  const Quat negated{-to.x, -to.y, -to.z, -to.w};
  for (const Quat& target : {to, negated}) {
    EXPECT_NEAR(AngleBetween(Slerp(from, target, 0.5f), AngleAxis(180, {0, 1, 0})), 0, 0.05f);
    EXPECT_NEAR(AngleBetween(Nlerp(from, target, 0.5f), AngleAxis(180, {0, 1, 0})), 0, 0.05f);
  }
}

TEST(RotationMath, LookRotationPointsForwardWithUpKeptUp) {
  const Quat look = LookRotation({1, 0, 1});
  ExpectNear(look.Rotate({0, 0, 1}), Normalized(Vec3{1, 0, 1}));
  ExpectNear(look.Rotate({0, 1, 0}), {0, 1, 0});
  // A zero vector has no direction to look in, so the result is the identity rotation.
  EXPECT_EQ(LookRotation({0, 0, 0}), Quat{});
  // Straight up: no sideways axis from the up vector, still forward along it.
  ExpectNear(LookRotation({0, 5, 0}).Rotate({0, 0, 1}), {0, 1, 0});
}

TEST(RotationMath, FromToTurnsOneDirectionIntoTheOther) {
  ExpectNear(FromToRotation({0, 0, 1}, {1, 0, 0}).Rotate({0, 0, 1}), {1, 0, 0});
  // Opposite directions have a zero cross product and so no axis of their own; a perpendicular one
  // has to be picked. The target also shows that inputs need not have unit length.
  ExpectNear(FromToRotation({0, 0, 1}, {0, 0, -3}).Rotate({0, 0, 1}), {0, 0, -1});
  EXPECT_NEAR(AngleBetween(FromToRotation({0, 0, 1}, {1, 0, 0}), Quat::Euler(0, 90, 0)), 0, 0.05f);
}

}  // namespace
}  // namespace pelko
