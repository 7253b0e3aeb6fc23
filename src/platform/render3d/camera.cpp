/*
 * Keeps the cameras that are switched on and converts between screen pixels and world space.
 * Enabling a camera adds it to one process-wide list and sees that the screen has a composer;
 * disabling takes it out, and the lookups read that list. The two conversions undo each other:
 * both use the same half-angle tangent and aspect, with +z as the viewing direction.
 */
#include "platform/render3d/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/rotation_math.h"
#include "platform/render3d/frame_composer.h"

namespace pelko {

namespace {
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::OnEnable() {
  EnabledCameras().push_back(this);
  FrameComposer::EnsureOnCurrentScreen();
}

void Camera::OnDisable() {
  std::erase(EnabledCameras(), this);
}

Camera* Camera::main() {
  for (Camera* camera : EnabledCameras()) {
    if (camera->gameObject().tag == "MainCamera") return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras = EnabledCameras();
  // Stable, so cameras of equal depth keep the order they were enabled in.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Camera::Ray Camera::ScreenPointToRay(Vec2 screen, float width, float height) const {
  // Dividing by 360 halves the angle and turns it into radians at once: 60 degrees gives tan 30°,
  // about 0.577.
  const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  const float aspect = height > 0 ? width / height : 1.0f;
  const float ndcX = width > 0 ? 2.0f * screen.x / width - 1.0f : 0.0f;
  const float ndcY = height > 0 ? 2.0f * screen.y / height - 1.0f : 0.0f;
  const Vec3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f};
  return {transform().position(), Normalized(transform().rotation().Rotate(local))};
}

std::optional<Vec2> Camera::WorldToScreenPoint(Vec3 world, float width, float height) const {
  const Vec3 local = Inverse(transform().rotation()).Rotate(world - transform().position());
  // A point on or behind the camera's plane has no picture, and the divisions below need a
  // positive z.
  if (local.z <= 1e-6f) return std::nullopt;
  const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
  const float aspect = height > 0 ? width / height : 1.0f;
  const float ndcX = local.x / (local.z * tanHalf * aspect);
  const float ndcY = local.y / (local.z * tanHalf);
  return Vec2{(ndcX + 1) * 0.5f * width, (ndcY + 1) * 0.5f * height};
}

}  // namespace pelko
