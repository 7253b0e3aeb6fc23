#pragma once
// Reflection: every record and component is declared once with Boost.Describe, and that
// description drives the record serialiser (store/record_json.h), the scene loader (fields
// set by name, scene_loader.h), template copies (field copy and reference remapping,
// instantiate.h) and event bindings (operations called by name). Never write per-field
// code for any of these.
//
// The convention
//   Records (plain data):
//     struct Author { std::string name; int id = 0; };
//     BOOST_DESCRIBE_STRUCT(Author, (), (name, id))
//   Enumerations:
//     enum class QuestState { Unknown, Locked, Active };
//     BOOST_DESCRIBE_ENUM(QuestState, Unknown, Locked, Active)
//   Components: scene-configured fields are public data members (lowerCamelCase, with their
//   defaults); operations a scene or a tour may call are public member functions taking no
//   argument or one bool/int/enum/float/string/object pointer. Describe both inside the
//   class; list a base only when it is itself described (a direct Behaviour subclass
//   lists none). Run-time state stays private and undescribed: copies start it fresh.
//     class QuestInList : public Behaviour {
//      public:
//       Ref<Label> titleText;                 // a reference: {"ref": "Row/Title"} in scenes
//       Ref<GameObject> lockedMark;
//       EventList<> onSelected;               // bindings: [{"target": ..., "operation": ...}]
//       int index = 0;
//       void Select();
//       void SetLocked(bool locked);
//       BOOST_DESCRIBE_CLASS(QuestInList, (), (titleText, lockedMark, onSelected, index,
//                                              Select, SetLocked), (), ())
//      private:
//       bool selected_ = false;
//     };
//   Registration: each folder has one function that registers its components, called from
//   RegisterAllComponents() (app/component_registration.h). Explicit calls, not static
//   registrar objects: the linker drops unused objects of a static library.
//     void RegisterQuestComponents() {
//       RegisterComponent<QuestInList>("QuestInList");
//       RegisterComponent<QuestDetail>("QuestDetail");
//     }
//   Fields that hold assets (std::shared_ptr<Texture>, std::shared_ptr<Sprite>) read a
//   resource path in scenes through the loader given to RegisterAssetLoader<T>. Callback
//   lists (CallbackList) are run-time state: never describe them.
//
// The registry is process-wide; register from the main thread before scenes load.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/described_json.h"
#include "platform/engine/operation.h"
#include "platform/engine/ref_remap.h"
#include "platform/engine/result.h"

namespace pelko {

struct FieldInfo {
  std::string name;
  // Reads a scene value into the field of `component` (which is of the field's type).
  std::function<reflect::ReadStatus(Component& component, const boost::json::value& value,
                                    reflect::ReadHooks& hooks)>
      read;
};

// What the registry knows about one component type.
struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;  // this type or derived from it
  std::vector<FieldInfo> fields;                     // described bases' first
  std::vector<Operation> operations;
  // Copies every described field value from `from` to `to` (both of this exact type).
  std::function<void(const Component& from, Component& to)> copyFields;
  // Retargets the references held in the described fields (see ref_remap.h).
  std::function<void(Component& component, const RefRemap& map)> remapRefs;

  [[nodiscard]] const FieldInfo* FindField(std::string_view fieldName) const;
  // The operation of that name whose parameter best fits `argument` (exact kind, then an
  // int for a float); null when there is none.
  [[nodiscard]] const Operation* FindOperation(std::string_view operationName,
                                               ArgumentKind argument) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  // Registering the same type twice under its name is harmless; a name taken by another
  // type is refused with a log line.
  void Add(ComponentType type);
  [[nodiscard]] const ComponentType* Find(std::string_view name) const;
  [[nodiscard]] const ComponentType* Find(std::type_index type) const;
  // The registered name of a type, or its C++ name when it is not registered.
  [[nodiscard]] std::string NameOf(const std::type_info& type) const;

  using AssetLoader = std::function<Result<std::shared_ptr<void>>(std::string_view path)>;
  void AddAssetLoader(const std::type_info& type, AssetLoader loader);
  [[nodiscard]] const AssetLoader* FindAssetLoader(const std::type_info& type) const;

 private:
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::vector<std::pair<std::type_index, AssetLoader>> assetLoaders_;
};

// Builds the registry entry of T from its description.
template <typename T>
ComponentType DescribeComponent(std::string name) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static_assert(std::is_default_constructible_v<T>, "scene components need a default constructor");
  ComponentType type;
  type.name = std::move(name);
  type.type = typeid(T);
  type.create = [] { return std::make_unique<T>(); };
  type.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  if constexpr (boost::describe::has_describe_members<T>::value) {
    boost::mp11::mp_for_each<reflect::Fields<T>>([&](auto field) {
      type.fields.push_back({field.name, [pointer = field.pointer](Component& component,
                                                                   const boost::json::value& value,
                                                                   reflect::ReadHooks& hooks) {
                               return reflect::Read(value, static_cast<T&>(component).*pointer,
                                                    &hooks);
                             }});
    });
    type.operations = DescribedOperations<T>();
    type.copyFields = [](const Component& from, Component& to) {
      boost::mp11::mp_for_each<reflect::Fields<T>>([&](auto field) {
        auto& target = static_cast<T&>(to).*field.pointer;
        using Field = std::remove_reference_t<decltype(target)>;
        // A copied callback list would share its handlers with the template's: skip it.
        if constexpr (std::is_copy_assignable_v<Field> && !reflect::IsCallbackList<Field>::value) {
          target = static_cast<const T&>(from).*field.pointer;
        }
      });
    };
    type.remapRefs = [](Component& component, const RefRemap& map) {
      RemapRefs(static_cast<T&>(component), map);
    };
  } else {
    type.copyFields = [](const Component&, Component&) {};
    type.remapRefs = [](Component&, const RefRemap&) {};
  }
  return type;
}

template <typename T>
void RegisterComponent(std::string name) {
  ComponentRegistry::Instance().Add(DescribeComponent<T>(std::move(name)));
}

// Lets scene fields of type std::shared_ptr<T> name a resource by path.
template <typename T>
void RegisterAssetLoader(std::function<Result<std::shared_ptr<T>>(std::string_view path)> load) {
  ComponentRegistry::Instance().AddAssetLoader(
      typeid(T), [load = std::move(load)](std::string_view path) -> Result<std::shared_ptr<void>> {
        Result<std::shared_ptr<T>> asset = load(path);
        if (!asset) return asset.failure();
        return std::shared_ptr<void>(std::move(*asset));
      });
}

// The operations every target has besides its described ones: GameObject.SetActive(bool)
// and, on behaviours, SetEnabled(bool).
[[nodiscard]] const Operation& GameObjectSetActive();
[[nodiscard]] const Operation& BehaviourSetEnabled();

// Finds the operation `name` on `target` (a GameObject or a registered component) that
// fits `argument`, and calls it. Fails, naming the type and operation, when there is none.
[[nodiscard]] Status InvokeOperation(Object& target, std::string_view name,
                                     const Argument& argument = {});

// Registers the engine's own components (Transform).
void RegisterEngineComponents();

}  // namespace pelko
