/*
 * Converts between Euler angles in degrees and quaternions, composing one rotation per axis and
 * extracting the angles again.
 */
#include "platform/engine/math.h"

#include <numbers>

namespace pelko {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// The axis must have unit length. 90 degrees about y gives roughly {0, 0.707, 0, 0.707}.
Quat AxisAngle(Vec3 axis, float degrees) {
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}
}  // namespace

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AxisAngle({0, 1, 0}, yDeg) * AxisAngle({1, 0, 0}, xDeg) * AxisAngle({0, 0, 1}, zDeg);
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler() for the y-x-z order; angles are returned in [0, 360).
  const float sinX = 2.0f * (w * x - y * z);
  float ax = 0, ay = 0, az = 0;
  // Near x = ±90 degrees, y and z turn about the same axis, so the whole turn goes to y: Euler(90,
  // 50, 20) reads back as (90, 30, 0). The branch also keeps rounding from pushing asin's argument
  // past 1.
  if (std::abs(sinX) >= 0.9999f) {
    ax = std::copysign(90.0f, sinX);
    ay = 2.0f * std::atan2(y, w) * kRadToDeg;
    az = 0;
  } else {
    ax = std::asin(sinX) * kRadToDeg;
    ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
  }
  const auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
  return {wrap(ax), wrap(ay), wrap(az)};
}

}  // namespace pelko
