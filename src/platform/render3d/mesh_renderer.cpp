/*
 * Keeps one shared list of the renderers that are on, which OnEnable appends to and OnDisable
 * removes from. allRenderers returns that live list by reference, so switching a renderer on or
 * off while looping over it breaks the loop.
 */
#include "platform/render3d/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace pelko {

namespace {
std::vector<MeshRenderer*>& EnabledRenderers() {
  static std::vector<MeshRenderer*> renderers;
  return renderers;
}
}  // namespace

// Null when the object has no MeshFilter or the filter holds no mesh.
MeshPtr MeshRenderer::DrawnMesh() const {
  const auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter ? filter->mesh : nullptr;
}

const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() {
  return EnabledRenderers();
}

void MeshRenderer::OnEnable() {
  EnabledRenderers().push_back(this);
}

void MeshRenderer::OnDisable() {
  std::erase(EnabledRenderers(), this);
}

}  // namespace pelko
