/*
 * Keeps the process-wide table of component types and asset loaders, and calls operations by name
 * on live objects. Registration fills the table through Add and AddAssetLoader; lookups then scan
 * it linearly by name or by type. InvokeOperation ties the parts together: it takes the target's
 * run-time type, finds that type's entry, lets the entry choose an overload for the argument's
 * kind, and falls back on the built-in SetEnabled. Types must therefore be registered before their
 * operations can be called.
 */
#include "platform/engine/reflection.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace pelko {

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

// An exact kind wins wherever it stands in the list, while a float overload is only remembered for
// an int argument. With Set(float) listed before Set(int), an Int argument still gets Set(int);
// with Set(float) alone it gets that. A Float argument never narrows to an int parameter.
const Operation* ComponentType::FindOperation(std::string_view operationName,
                                              ArgumentKind argument) const {
  const Operation* widened = nullptr;
  for (const Operation& operation : operations) {
    if (operation.name != operationName) continue;
    if (operation.parameter == argument) return &operation;
    if (operation.parameter == ArgumentKind::Float && argument == ArgumentKind::Int) {
      widened = &operation;
    }
  }
  return widened;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

// The first registration stays: neither a repeated name nor a second name for a known type
// replaces the entry.
void ComponentRegistry::Add(ComponentType type) {
  if (const ComponentType* known = Find(type.name)) {
    if (known->type != type.type) {
      Log::Error("Component name '{}' is already registered for another type", type.name);
    }
    return;
  }
  if (const ComponentType* known = Find(type.type)) {
    Log::Error("Component type '{}' is already registered as '{}'", type.name, known->name);
    return;
  }
  // Each entry has its own allocation, so pointers handed out by Find stay valid when the vector
  // grows.
  types_.push_back(std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& type : types_) {
    if (type->name == name) return type.get();
  }
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  for (const auto& each : types_) {
    if (each->type == type) return each.get();
  }
  return nullptr;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) const {
  if (const ComponentType* known = Find(type)) return known->name;
  if (type == typeid(GameObject)) return "GameObject";
  return type.name();
}

// Unlike Add, a second loader for the same type replaces the first.
void ComponentRegistry::AddAssetLoader(const std::type_info& type, AssetLoader loader) {
  const std::type_index index(type);
  for (auto& [known, existing] : assetLoaders_) {
    if (known == index) {
      existing = std::move(loader);
      return;
    }
  }
  assetLoaders_.emplace_back(index, std::move(loader));
}

const ComponentRegistry::AssetLoader* ComponentRegistry::FindAssetLoader(
    const std::type_info& type) const {
  const std::type_index index(type);
  for (const auto& [known, loader] : assetLoaders_) {
    // This points into the vector itself, so adding a loader for a new type may invalidate it.
    if (known == index) return &loader;
  }
  return nullptr;
}

const Operation& GameObjectSetActive() {
  static const Operation operation{"SetActive", ArgumentKind::Bool,
                                   [](Object& target, const Argument& argument) -> Status {
                                     auto* object = dynamic_cast<GameObject*>(&target);
                                     // get_if matches the exact alternative, so an int 1 is
                                     // refused rather than read as true.
                                     const bool* active = std::get_if<bool>(&argument);
                                     if (!object || !active)
                                       return Fail("operation GameObject.SetActive takes a bool");
                                     object->SetActive(*active);
                                     return Ok();
                                   }};
  return operation;
}

const Operation& BehaviourSetEnabled() {
  static const Operation operation{
      "SetEnabled", ArgumentKind::Bool, [](Object& target, const Argument& argument) -> Status {
        auto* behaviour = dynamic_cast<Behaviour*>(&target);
        const bool* enabled = std::get_if<bool>(&argument);
        if (!behaviour || !enabled) return Fail("operation SetEnabled takes a bool on a behaviour");
        behaviour->SetEnabled(*enabled);
        return Ok();
      }};
  return operation;
}

Status InvokeOperation(Object& target, std::string_view name, const Argument& argument) {
  const ArgumentKind kind = KindOf(argument);
  if (dynamic_cast<GameObject*>(&target)) {
    if (name == GameObjectSetActive().name) return GameObjectSetActive().invoke(target, argument);
    return Fail("GameObject has no operation '" + std::string(name) + "'");
  }
  auto* component = dynamic_cast<Component*>(&target);
  const ComponentType* type = nullptr;
  if (component) {
    const Component& typed = *component;
    // typeid on a reference yields the object's dynamic type. The lookup is exact: an unregistered
    // subclass of a registered component is not found.
    type = ComponentRegistry::Instance().Find(typeid(typed));
  }
  if (!type) return Fail("operation '" + std::string(name) + "' called on an unregistered type");
  // Described operations go first, so a component's own SetEnabled(bool) is called instead of the
  // built-in one.
  if (const Operation* operation = type->FindOperation(name, kind)) {
    return operation->invoke(target, argument);
  }
  // Only the name is compared here, so SetEnabled with an int reaches the built-in operation and
  // fails with its message about needing a bool.
  if (name == BehaviourSetEnabled().name && dynamic_cast<Behaviour*>(component)) {
    return BehaviourSetEnabled().invoke(target, argument);
  }
  return Fail(type->name + " has no operation '" + std::string(name) + "' taking " +
              std::string(KindName(kind)));
}

// Calling this again changes nothing, since Add ignores a type already known under the same name.
void RegisterEngineComponents() {
  RegisterComponent<Transform>("Transform");
}

}  // namespace pelko
