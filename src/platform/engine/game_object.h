#pragma once
// A node of a scene: a name, an active flag, a parent, children, a layer and components.
// A scene owns its root objects; each object owns its children and components. Create
// objects with GameObject::Create; destroy them with Destroy() (deferred to the end of the
// frame; refs read empty at once).
//
//   GameObject& row = GameObject::Create("Row", &list);
//   auto& label = row.AddComponent<Label>();
//   row.SetActive(false);

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace pelko {

class Scene;

class GameObject final : public Object {
 public:
  // Under `parent`, or as a root of the active scene when parent is null.
  static GameObject& Create(std::string name, GameObject* parent = nullptr);
  static GameObject& Create(std::string name, Scene& scene);
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer = 0;
  std::string tag;

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const;
  void SetActive(bool active);

  [[nodiscard]] GameObject* parent() const { return parent_; }
  [[nodiscard]] std::size_t ChildCount() const { return children_.size(); }
  [[nodiscard]] GameObject& Child(std::size_t index) const { return *children_[index]; }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const {
    return children_;
  }
  // Moves this object (with its subtree) under a new parent, or to the roots of its scene.
  void SetParent(GameObject* newParent);
  [[nodiscard]] std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  [[nodiscard]] GameObject& Root();

  // A descendant by slash-separated relative path ("Header/Title"), or null.
  [[nodiscard]] GameObject* Find(std::string_view path) const;
  // The first descendant of that name at any depth (each child before its own children,
  // then the next child), or null: a bone of a model built at run time.
  [[nodiscard]] GameObject* FindDescendant(std::string_view name) const;
  // Slash-separated path from the scene root ("Canvas/Header/Title").
  [[nodiscard]] std::string Path() const;
  [[nodiscard]] Scene* scene() const { return scene_; }

  [[nodiscard]] Transform& transform() const { return *transform_; }

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    if constexpr (std::is_base_of_v<Transform, T>) {
      ReplaceTransform(std::move(component));
    } else {
      Attach(std::move(component));
    }
    return added;
  }
  // Adds a component made elsewhere (scene loader, copies).
  Component& AddComponent(std::unique_ptr<Component> component);

  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& component : components_) {
      if (!component->IsAlive()) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (!component->IsAlive()) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
  }
  // Depth-first, this object first; inactive objects are skipped unless asked for.
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  template <typename T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* node = this; node; node = node->parent_) {
      if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }

 private:
  friend class Engine;
  friend class Scene;
  explicit GameObject(std::string name);

  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* own : GetComponents<T>()) found.push_back(own);
    for (const auto& child : children_) child->CollectInChildren(found, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  void ReplaceTransform(std::unique_ptr<Transform> transform);
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<GameObject> DetachFromOwner();

  std::string name_;
  bool activeSelf_ = true;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace pelko
