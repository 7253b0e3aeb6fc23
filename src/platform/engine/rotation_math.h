#pragma once
// Rotation and vector helpers for 3D behaviours, computed with GLM. The engine's Vec3 and
// Quat stay its value types; they convert to GLM only inside these functions (and in
// glm_convert.h for the renderer).
//
// Conventions: left-handed world, x right, y up, z forward; a product a * b is b followed
// by a; Euler angles are degrees applied z, then x, then y, and read back in [0, 360).
//
//   Quat look = LookRotation(target - position);          // forward axis along it
//   rotation = Slerp(rotation, look, 0.2f);               // a fifth of the way
//   float left = AngleBetween(rotation, look);            // degrees

#include "platform/engine/math.h"

namespace pelko {

[[nodiscard]] float Dot(Vec3 a, Vec3 b);
[[nodiscard]] Vec3 Cross(Vec3 a, Vec3 b);
// Zero stays zero.
[[nodiscard]] Vec3 Normalized(Vec3 v);
[[nodiscard]] Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to [0, 1]

[[nodiscard]] Quat Inverse(Quat q);
[[nodiscard]] Quat Normalized(Quat q);
[[nodiscard]] Quat AngleAxis(float degrees, Vec3 axis);
// Both interpolations take the shorter way round (q and -q are the same rotation); t is
// clamped to [0, 1]. Slerp keeps a constant angular rate; Nlerp is the cheaper normalised
// linear blend.
[[nodiscard]] Quat Slerp(Quat from, Quat to, float t);
[[nodiscard]] Quat Nlerp(Quat from, Quat to, float t);
// The rotation whose forward axis (0, 0, 1) points along `forward` with its up axis as
// near `up` as it can be. A zero forward gives the identity; a forward parallel to `up`
// gives the shortest turn from (0, 0, 1).
[[nodiscard]] Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// The shortest rotation that turns direction `from` into direction `to`.
[[nodiscard]] Quat FromToRotation(Vec3 from, Vec3 to);
// The angle in degrees between two rotations, in [0, 180].
[[nodiscard]] float AngleBetween(Quat a, Quat b);

}  // namespace pelko
