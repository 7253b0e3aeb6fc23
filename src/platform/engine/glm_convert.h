#pragma once
// The boundary between the engine's value types and GLM's: engine code keeps Vec3/Quat,
// the math and the renderer convert here.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/math.h"

namespace pelko {

[[nodiscard]] inline glm::vec3 ToGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}
[[nodiscard]] inline Vec3 FromGlm(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
[[nodiscard]] inline glm::quat ToGlm(Quat q) {
  return glm::quat(q.w, q.x, q.y, q.z);
}
[[nodiscard]] inline Quat FromGlm(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}

}  // namespace pelko
