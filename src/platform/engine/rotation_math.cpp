/*
 * Converts to GLM, computes there and converts back, holding no state between calls. A vector too
 * short to have a direction leaves Normalized as the default vector, and the functions that build
 * a rotation from directions test for that and return a default Quat. Both interpolations clamp t
 * and flip the sign of the target where needed before they blend.
 */
#include "platform/engine/rotation_math.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/engine/glm_convert.h"

namespace pelko {

namespace {
float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}
// `to`, or -`to` when that is nearer `from`: both are the same rotation.
glm::quat SameHemisphere(const glm::quat& from, glm::quat to) {
  return glm::dot(from, to) < 0 ? -to : to;
}
}  // namespace

float Dot(Vec3 a, Vec3 b) {
  return glm::dot(ToGlm(a), ToGlm(b));
}

Vec3 Cross(Vec3 a, Vec3 b) {
  return FromGlm(glm::cross(ToGlm(a), ToGlm(b)));
}

Vec3 Normalized(Vec3 v) {
  const glm::vec3 g = ToGlm(v);
  const float length = glm::length(g);
  return length > 1e-6f ? FromGlm(g / length) : Vec3{};
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return FromGlm(glm::mix(ToGlm(a), ToGlm(b), Clamp01(t)));
}

Quat Inverse(Quat q) {
  return FromGlm(glm::inverse(ToGlm(q)));
}

Quat Normalized(Quat q) {
  const glm::quat g = ToGlm(q);
  const float length = glm::length(g);
  return length > 1e-6f ? FromGlm(g / length) : Quat{};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  const glm::vec3 unit = ToGlm(Normalized(axis));
  if (glm::length2(unit) == 0) return {};
  return FromGlm(glm::angleAxis(glm::radians(degrees), unit));
}

Quat Slerp(Quat from, Quat to, float t) {
  const glm::quat a = ToGlm(from);
  const glm::quat b = SameHemisphere(a, ToGlm(to));
  return FromGlm(glm::normalize(glm::slerp(a, b, Clamp01(t))));
}

Quat Nlerp(Quat from, Quat to, float t) {
  const glm::quat a = ToGlm(from);
  const glm::quat b = SameHemisphere(a, ToGlm(to));
  const float s = Clamp01(t);
  return FromGlm(glm::normalize(a * (1 - s) + b * s));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const glm::vec3 z = ToGlm(Normalized(forward));
  if (glm::length2(z) == 0) return {};
  glm::vec3 x = glm::cross(ToGlm(up), z);
  // The product vanishes when `up` is parallel to `forward` or zero, and normalizing it would
  // divide by zero. `up` is used at its given length, so a very short one ends here too.
  if (glm::length2(x) < 1e-10f) return FromToRotation({0, 0, 1}, forward);
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return FromGlm(glm::normalize(glm::quat_cast(glm::mat3(x, y, z))));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const glm::vec3 a = ToGlm(Normalized(from));
  const glm::vec3 b = ToGlm(Normalized(to));
  if (glm::length2(a) == 0 || glm::length2(b) == 0) return {};
  return FromGlm(glm::normalize(glm::rotation(a, b)));
}

float AngleBetween(Quat a, Quat b) {
  // From the relative rotation's parts: atan2 stays exact for tiny angles, acos does not.
  const glm::quat relative = glm::inverse(ToGlm(a)) * ToGlm(b);
  const float sine = glm::length(glm::vec3(relative.x, relative.y, relative.z));
  // The parts are the sine and cosine of half the angle, hence the doubling. A relative turn of
  // 270 degrees has w near -0.707 and sine 0.707; without the sign atan2 gives 45, so the result
  // is 90.
  return glm::degrees(2.0f * std::atan2(sine, std::abs(relative.w)));
}

}  // namespace pelko
