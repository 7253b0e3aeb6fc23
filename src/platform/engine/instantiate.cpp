/*
 * Copies an object tree in two stages that share one TreeCopier. CopyNode creates objects and
 * components depth first and records each original with its copy in map_; FinishComponents then
 * fills in the fields and redirects references through that map. CopyTree runs both inside an
 * engine construction batch and sets the root's pose before handing the root to it.
 * InstantiateComponent looks up its result in the same map afterwards.
 */
#include "platform/engine/instantiate.h"

#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

namespace pelko {

namespace {

struct CopiedComponent {
  const Component* original;
  Component* copy;
  const ComponentType* type;
};

// Holds the state of one copy operation. FinishComponents must wait until the outermost CopyNode
// has returned, because a reference may point to an object that is copied later.
class TreeCopier {
 public:
  GameObject& CopyNode(const GameObject& original, std::string name, GameObject* parent) {
    GameObject& copy =
        parent ? GameObject::Create(std::move(name), parent) : GameObject::Create(std::move(name));
    copy.layer = original.layer;
    copy.tag = original.tag;
    copy.SetActive(original.activeSelf());
    map_[&original] = &copy;
    for (const auto& component : original.components()) {
      if (component->IsAlive()) CopyComponent(*component, copy);
    }
    // A snapshot: the copy may be going under the original itself.
    std::vector<const GameObject*> children;
    for (const auto& child : original.children()) {
      if (child->IsAlive()) children.push_back(child.get());
    }
    for (const GameObject* child : children) CopyNode(*child, child->name(), &copy);
    return copy;
  }

  // Field values first, references second: a remap must see the copied values.
  void FinishComponents() {
    for (const CopiedComponent& each : copied_) {
      each.type->copyFields(*each.original, *each.copy);
      // The enabled flag is carried over separately from the described fields.
      const auto* behaviour = dynamic_cast<const Behaviour*>(each.original);
      if (behaviour && !behaviour->enabled())
        dynamic_cast<Behaviour&>(*each.copy).SetEnabled(false);
    }
    for (const CopiedComponent& each : copied_) each.type->remapRefs(*each.copy, map_);
  }

  [[nodiscard]] Object* CopyOf(const Object& original) const {
    const auto it = map_.find(&original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  void CopyComponent(const Component& original, GameObject& copy) {
    // typeid of the reference gives the dynamic type, so a derived component is looked up under
    // its own type, not its base's. Without an entry it gets no place in map_ either.
    const ComponentType* type = ComponentRegistry::Instance().Find(typeid(original));
    if (!type) {
      Log::Error("Instantiate: component '{}' of '{}' is not registered; not copied",
                 typeid(original).name(), original.gameObject().Path());
      return;
    }
    Component* made = nullptr;
    const Transform& existing = copy.transform();
    // Create has already given the copy a plain Transform, which is reused when the types match
    // exactly. A derived transform goes through AddComponent instead, which swaps it into slot 0.
    if (dynamic_cast<const Transform*>(&original) && typeid(original) == typeid(existing)) {
      made = &copy.transform();  // every object already has one
    } else {
      made = &copy.AddComponent(type->create());
    }
    map_[&original] = made;
    copied_.push_back({&original, made, type});
  }

  RefRemap map_;
  std::vector<CopiedComponent> copied_;
};

GameObject& CopyTree(const GameObject& original, GameObject* parent, bool keepWorldPose,
                     TreeCopier& copier) {
  GameObject* root = nullptr;
  {
    // The inner block ends the batch before the function returns; root is declared outside to
    // outlive it.
    Engine::ConstructionBatch batch(Engine::Current());
    root = &copier.CopyNode(original, original.name() + "(Clone)", parent);
    copier.FinishComponents();
    // A copy without a parent takes the world pose even when keepWorldPose is false, as the
    // original's local pose may be relative to a parent the copy lacks. This follows
    // FinishComponents so that copied fields can't overwrite it. Scale is not adjusted.
    if (keepWorldPose || !parent) {
      root->transform().SetPosition(original.transform().position());
      root->transform().SetRotation(original.transform().rotation());
    }
    batch.Add(*root);
  }
  return *root;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, GameObject* parent, bool keepWorldPose) {
  TreeCopier copier;
  return CopyTree(original, parent, keepWorldPose, copier);
}

Component& detail::InstantiateComponent(const Component& original, GameObject* parent,
                                        bool keepWorldPose) {
  TreeCopier copier;
  CopyTree(original.gameObject(), parent, keepWorldPose, copier);
  Object* copy = copier.CopyOf(original);
  // A component that is unregistered or already destroyed was skipped by the copier, so callers
  // must pass a living one of a registered type.
  assert(copy && "the component's type is not registered, so it has no copy");
  return dynamic_cast<Component&>(*copy);
}

}  // namespace pelko
