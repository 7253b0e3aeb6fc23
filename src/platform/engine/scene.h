#pragma once
// A scene owns its root objects. Scenes are created empty, filled by the scene loader
// (scene_loader.h) or by code, and unloaded by the engine, which destroys every root that
// was not moved to the scene of objects that survive scene changes.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace pelko {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // A root or descendant by path from the roots ("Canvas/Header").
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  [[nodiscard]] bool isLoaded() const { return loaded_; }

  template <typename T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& root : roots_) {
      for (T* each : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(each);
    }
    return found;
  }

 private:
  friend class Engine;
  friend class GameObject;
  void AddRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> RemoveRoot(GameObject& root);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = true;
};

}  // namespace pelko
