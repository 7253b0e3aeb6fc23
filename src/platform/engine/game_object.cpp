/*
 * Builds and edits the tree of scene objects: creation, activation, components, re-parenting,
 * sibling order and lookup by name. An object is owned by a unique_ptr in its parent's children_
 * or its scene's roots_, while parent_ and scene_ are plain back pointers that must change in step
 * with those lists. SetActive and SetParent read activeInHierarchy() before the change and hand
 * the old answer to the engine afterwards. The transform sits in components_[0], with transform_
 * pointing at it.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace pelko {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Components are popped from the back, so the transform in slot 0 goes last.
GameObject::~GameObject() {
  // Children first, then components, so a component never outlives its object's subtree.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
  if (!parent) return Create(std::move(name), Engine::Current().ActiveScene());
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject& created = *object;
  created.parent_ = parent;
  created.scene_ = parent->scene_;
  parent->children_.push_back(std::move(object));
  // Added after the object is linked to its parent, because ReplaceTransform walks parent_ to
  // learn whether the object is active.
  created.AddComponent<Transform>();
  return created;
}

GameObject& GameObject::Create(std::string name, Scene& scene) {
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject& created = *object;
  scene.AddRoot(std::move(object));
  created.AddComponent<Transform>();
  return created;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* node = this; node; node = node->parent_) {
    if (!node->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Has to be read before the flag flips. Under an inactive parent it is false, and stays false
  // after the change.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  Engine::Current().OnActiveChanged(*this, was);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The back pointer is set first, so the component already knows its object when the engine hears
  // of it.
  component->gameObject_ = this;
  Component& added = *component;
  components_.push_back(std::move(component));
  Engine::Current().OnComponentAdded(added);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& added = *component;
  // The static type is just Component here, so a transform is recognised at run time; it must
  // replace slot 0 instead of being appended.
  if (auto* transform = dynamic_cast<Transform*>(component.get())) {
    // Ownership passes through a raw pointer because unique_ptr has no downcast; the next line
    // takes it up again.
    component.release();
    ReplaceTransform(std::unique_ptr<Transform>(transform));
  } else {
    Attach(std::move(component));
  }
  return added;
}

// The new transform inherits the old one's local pose, overwriting its own values. It bypasses
// Attach and OnComponentAdded, so its awoken and enabled state is set here by hand.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  transform->gameObject_ = this;
  if (transform_) {
    transform->localPosition = transform_->localPosition;
    transform->localRotation = transform_->localRotation;
    transform->localScale = transform_->localScale;
  }
  transform_ = transform.get();
  transform->awoken_ = true;
  transform->enabledNotified_ = activeInHierarchy();
  if (components_.empty()) {
    components_.push_back(std::move(transform));
  } else {
    // Marked before the assignment below, which deletes the old transform at once.
    components_.front()->MarkDestroyed();
    components_.front() = std::move(transform);
  }
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

// The caller receives sole ownership: dropping the result deletes this object. scene_ is not
// touched here for a child, and an object with neither parent nor scene yields null.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return owned;
  }
  if (scene_) return scene_->RemoveRoot(*this);
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  // Refuses cycles by climbing from the new parent. Moving A under its grandchild C visits C, B,
  // then A and stops; passing the object itself fails on the first step.
  for (GameObject* node = newParent; node; node = node->parent_) {
    if (node == this) {
      Log::Error("Can't put '{}' under its own descendant '{}'", name_, newParent->name_);
      return;
    }
  }
  const bool was = activeInHierarchy();
  Scene* scene = scene_;
  std::unique_ptr<GameObject> owned = DetachFromOwner();
  if (newParent) {
    parent_ = newParent;
    // The whole subtree takes the new parent's scene, which may differ from the old one.
    SetSceneRecursive(newParent->scene_);
    newParent->children_.push_back(std::move(owned));
  } else if (scene) {
    scene->AddRoot(std::move(owned));
  }
  Engine::Current().OnActiveChanged(*this, was);
}

std::size_t GameObject::SiblingIndex() const {
  // An object without a parent must belong to a scene, since its roots_ are read here.
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  const std::size_t from = SiblingIndex();
  // The list holds at least this object, so size() - 1 can't wrap. The index is the final
  // position: moving A to 2 in [A, B, C, D] leaves [B, C, D] after the erase, then [B, C, A, D].
  index = std::min(index, siblings.size() - 1);
  std::unique_ptr<GameObject> owned = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void GameObject::SetAsLastSibling() {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(siblings.size() - 1);
}

GameObject& GameObject::Root() {
  GameObject* node = this;
  while (node->parent_) node = node->parent_;
  return *node;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/Header//Title" equals "Header/Title", and an empty path
    // returns this object.
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& child : node->children_) {
      if (child->IsAlive() && child->name_ == part) {
        next = child.get();
        // The first living match is final: a later sibling of the same name isn't tried if the
        // rest of the path fails.
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<GameObject*>(node);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (const auto& child : children_) {
    // A destroyed child hides its whole subtree from the search.
    if (!child->IsAlive()) continue;
    if (child->name_ == name) return child.get();
    if (GameObject* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* node = parent_; node; node = node->parent_) {
    path = node->name_ + "/" + path;
  }
  return path;
}

}  // namespace pelko
