/*
 * Moves root objects in and out of a scene's ownership and finds objects by path.
 */
#include "platform/engine/scene.h"

#include <algorithm>

namespace pelko {

Scene::~Scene() = default;

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
  root->parent_ = nullptr;
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&root](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  // Moved out first, since erasing the element would otherwise destroy the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

GameObject* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (!root->IsAlive() || root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name. For "Canvas/Header", a first "Canvas" without a "Header" does not
    // end the search; the next root of that name is tried.
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace pelko
