/*
 * Turns scene text into objects in a scene. ParseSceneText yields a JSON value; BuildScene checks
 * its top level, creates the scene and runs a SceneBuilder over the object list. The builder makes
 * the object tree and queues the components, then applies their enabled flags and fields, with
 * SceneHooks resolving paths against the finished tree. The first error ends the build and travels
 * back as a Status, gaining the object path and file name on the way. The queue points into the
 * JSON value, so that value must stay alive and unchanged until the build ends.
 */
#include "platform/engine/scene_builder.h"

#include <boost/json/value.hpp>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/json_text.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

namespace pelko {

namespace {

namespace json = boost::json;

// Scene trees nest three JSON levels per object level; this allows about 80 object levels
// while keeping the recursive builder's stack small.
constexpr std::size_t kMaxSceneDepth = 256;

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string KeyText(const json::string& key) {
  return std::string(key.data(), key.size());
}

// Rejects a misspelt key instead of ignoring it: {"reff": "Door"} as a reference fails with
// "unknown key 'reff' in a reference". Stops at the first unknown key.
Status CheckKeys(const json::object& object, std::initializer_list<std::string_view> allowed,
                 std::string_view what) {
  for (const auto& member : object) {
    bool known = false;
    for (std::string_view key : allowed) known = known || member.key() == key;
    if (!known) return Fail("unknown key " + Quoted(member.key()) + " in " + std::string(what));
  }
  return Ok();
}

// Reads an optional member of a given JSON kind; fails naming the key when it has another.
template <typename T>
Status ReadMember(const json::object& object, std::string_view key, T& out) {
  const json::value* member = object.if_contains(key);
  // An absent member leaves `out` as it was, so whatever the caller put there serves as the
  // default.
  if (!member) return Ok();
  // A ReadStatus tests true when it holds an error, the other way round from Status, which tests
  // true on success.
  if (reflect::ReadStatus status = reflect::Read(*member, out, nullptr)) {
    reflect::PrefixField(*status, key);
    return Fail(status->Message());
  }
  return Ok();
}

// Resolves what only a scene can: references by path, bindings, assets.
class SceneHooks final : public reflect::ReadHooks {
 public:
  explicit SceneHooks(Scene& scene) : scene_(scene) {}

  [[nodiscard]] bool EnumsByName() const override { return true; }

  // Takes null for no target, a bare string as an object's path, or {"ref": path} with an optional
  // "component" that picks a component on that object. The path is looked up at once, so the
  // object must already exist in the scene.
  Result<reflect::RefTarget> ResolveRef(const json::value& spec) override {
    if (spec.is_null()) return reflect::RefTarget{};
    if (const json::string* path = spec.if_string()) return Resolve(*path, nullptr);
    const json::object* object = spec.if_object();
    if (!object) return Fail("a reference is {\"ref\": path} or null");
    if (Status keys = CheckKeys(*object, {"ref", "component"}, "a reference"); !keys) {
      return keys.failure();
    }
    const json::value* path = object->if_contains("ref");
    if (!path || !path->is_string()) return Fail("a reference needs \"ref\": path");
    const json::value* component = object->if_contains("component");
    if (component && !component->is_string()) return Fail("\"component\" is a type name");
    return Resolve(path->get_string(), component ? &component->get_string() : nullptr);
  }

  // Checks the shape of the binding, resolves its target, then picks the operation by name and
  // argument kind. A fixed argument has to be read before the search, because its kind decides
  // which operation matches.
  Result<reflect::BoundCall> ResolveBinding(const json::value& spec,
                                            ArgumentKind eventArgument) override {
    const json::object* object = spec.if_object();
    if (!object) return Fail("a binding is an object");
    if (Status keys =
            CheckKeys(*object, {"target", "component", "operation", "argument"}, "a binding");
        !keys) {
      return keys.failure();
    }
    const json::value* target = object->if_contains("target");
    const json::value* operation = object->if_contains("operation");
    const json::value* component = object->if_contains("component");
    if (!target || !target->is_string()) return Fail("a binding needs \"target\": path");
    if (!operation || !operation->is_string()) return Fail("a binding needs \"operation\": name");
    if (component && !component->is_string()) return Fail("\"component\" is a type name");
    Result<reflect::RefTarget> resolved =
        Resolve(target->get_string(), component ? &component->get_string() : nullptr);
    if (!resolved) return resolved.failure();

    reflect::BoundCall call;
    const json::value* argument = object->if_contains("argument");
    if (argument) {
      Result<Argument> fixed = ArgumentFrom(*argument);
      if (!fixed) return fixed.failure();
      call.fixed = std::move(*fixed);
    }
    const std::string name = KeyText(operation->get_string());
    // Resolve has already failed on an unknown component name, so a null type here means that the
    // binding targets the object itself.
    const ComponentType* type =
        component ? ComponentRegistry::Instance().Find(component->get_string()) : nullptr;
    const std::string typeName = type ? type->name : "GameObject";
    const Operation* found = nullptr;
    if (argument) {
      found = FindOperation(type, resolved->component, name, KindOf(call.fixed));
    } else {
      // Without a fixed argument, an operation taking none is preferred. Only when there is none
      // is the event's own argument kind tried, and `dynamic` records that this second search
      // succeeded. If "Show" exists both without a parameter and with the event's kind, the first
      // is bound and `dynamic` is not set here.
      found = FindOperation(type, resolved->component, name, ArgumentKind::None);
      if (!found && eventArgument != ArgumentKind::None) {
        found = FindOperation(type, resolved->component, name, eventArgument);
        call.dynamic = found != nullptr;
      }
    }
    if (!found) {
      // Names the kinds that were searched: the fixed argument's kind alone, or none and, where
      // the event has an argument, that kind as well.
      return Fail(typeName + " has no operation " + Quoted(name) + " taking " +
                  std::string(KindName(argument ? KindOf(call.fixed) : ArgumentKind::None)) +
                  (argument || eventArgument == ArgumentKind::None
                       ? ""
                       : " or " + std::string(KindName(eventArgument))));
    }
    call.operation = *found;
    call.label = typeName + "." + name;
    // Both branches are cast to the common base because the conditional operator needs one type
    // for its two pointers.
    call.target = resolved->component ? static_cast<Object*>(resolved->component)
                                      : static_cast<Object*>(resolved->object);
    return call;
  }

  Result<std::shared_ptr<void>> LoadAsset(std::string_view path,
                                          const std::type_info& type) override {
    // The loader is chosen by the C++ type asked for, not by the path or its extension.
    const auto* loader = ComponentRegistry::Instance().FindAssetLoader(type);
    if (!loader) return Fail("no loader for assets like " + Quoted(path));
    return (*loader)(path);
  }

  [[nodiscard]] std::string TypeName(const std::type_info& type) const override {
    return ComponentRegistry::Instance().NameOf(type);
  }

 private:
  // Looks the object up by path and, if a type is named, returns its first live component that
  // passes isInstance. With several matching components the earliest in the object's list wins,
  // and the later ones cannot be reached by a reference.
  Result<reflect::RefTarget> Resolve(const json::string& path, const json::string* component) {
    GameObject* object = scene_.Find(path);
    if (!object) return Fail("no object at " + Quoted(path));
    reflect::RefTarget target{object, nullptr};
    if (!component) return target;
    const ComponentType* type = ComponentRegistry::Instance().Find(*component);
    if (!type) return Fail("unknown component type " + Quoted(*component));
    for (const auto& each : object->components()) {
      if (each->IsAlive() && type->isInstance(*each)) {
        target.component = each.get();
        return target;
      }
    }
    return Fail(Quoted(path) + " has no " + type->name);
  }

  // The JSON kind fixes the argument's type, and through it the operation that can match: 1
  // becomes an int but 1.0 a float. An integer that ReadInteger cannot store in an int is an
  // error.
  Result<Argument> ArgumentFrom(const json::value& value) {
    switch (value.kind()) {
      case json::kind::bool_:
        return Argument(value.get_bool());
      case json::kind::int64:
      case json::kind::uint64: {
        int number = 0;
        if (reflect::ReadStatus status = reflect::ReadInteger(value, number)) {
          return Fail("argument: " + status->reason);
        }
        return Argument(number);
      }
      case json::kind::double_:
        return Argument(static_cast<float>(value.get_double()));
      // A bare string is text here, although ResolveRef would take it as a path. A reference
      // passed as an argument has to be written {"ref": path}.
      case json::kind::string:
        return Argument(KeyText(value.get_string()));
      case json::kind::null:
      case json::kind::object: {
        Result<reflect::RefTarget> target = ResolveRef(value);
        if (!target) return target.failure();
        Object* object = target->component ? static_cast<Object*>(target->component)
                                           : static_cast<Object*>(target->object);
        return Argument(Ref<Object>(object));
      }
      case json::kind::array:
        break;
    }
    return Fail("an argument is a bool, a number, a string or a reference");
  }

  // Finds an operation by exact name and parameter kind, with no conversion between kinds. A
  // target without a component offers only the object's built-in operation. For a component, the
  // operations of its type come first, so one with the same name and kind takes precedence over
  // the built-in that behaviours share.
  static const Operation* FindOperation(const ComponentType* type, Component* component,
                                        std::string_view name, ArgumentKind kind) {
    if (!component) {
      const Operation& setActive = GameObjectSetActive();
      return name == setActive.name && kind == setActive.parameter ? &setActive : nullptr;
    }
    if (type) {
      if (const Operation* found = type->FindOperation(name, kind)) return found;
    }
    const Operation& setEnabled = BehaviourSetEnabled();
    // The cast keeps the shared operation away from components that are not behaviours.
    if (name == setEnabled.name && kind == setEnabled.parameter &&
        dynamic_cast<Behaviour*>(component)) {
      return &setEnabled;
    }
    return nullptr;
  }

  Scene& scene_;
};

// A component waiting for its fields. The pointers own nothing: the component belongs to its
// object, and `spec` points into the JSON value being built from.
struct PendingComponent {
  Component* component;
  const ComponentType* type;
  const json::object* spec;
  std::string objectPath;
};

// Builds the objects first (all of them, so references may point forwards), then sets the
// components' fields.
class SceneBuilder {
 public:
  SceneBuilder(Scene& scene, std::string_view fileName) : scene_(scene), fileName_(fileName) {}

  Status Build(const json::array& objects) {
    for (const json::value& object : objects) {
      if (Status status = BuildObject(object, nullptr, ""); !status) return status;
    }
    SceneHooks hooks(scene_);
    // Runs in the order the components were queued, an object's own before those of its children.
    // A later component can therefore change what an earlier one set on a shared target.
    for (const PendingComponent& pending : pending_) {
      if (Status status = Configure(pending, hooks); !status) return status;
    }
    return Ok();
  }

 private:
  // Gives messages one form, such as "main.json: object 'Canvas/Header': a component is a JSON
  // object".
  Failure At(std::string_view objectPath, const std::string& message) const {
    return Fail(std::string(fileName_) + ": object " + Quoted(objectPath) + ": " + message);
  }

  // Creates one object, queues its components and recurses into its children. A failure leaves the
  // objects made so far in the scene; BuildScene unloads them with it.
  Status BuildObject(const json::value& value, GameObject* parent, std::string_view parentPath) {
    const json::object* spec = value.if_object();
    // Used only when the value is not an object and so has no name of its own; the message then
    // names the parent, or "(root)" at the top level.
    const std::string here = parentPath.empty() ? std::string("(root)") : std::string(parentPath);
    if (!spec) return At(here, "an object is a JSON object");
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag;
    // The name first, so that every other message can name the object.
    Status status = ReadMember(*spec, "name", name);
    if (status) {
      status = CheckKeys(*spec, {"name", "active", "layer", "tag", "components", "children"},
                         "an object");
    }
    // Each read is skipped once one has failed, so the first error is kept until the path for its
    // message is known.
    if (status) status = ReadMember(*spec, "active", active);
    if (status) status = ReadMember(*spec, "layer", layer);
    if (status) status = ReadMember(*spec, "tag", tag);
    // Parent "Canvas" and name "Header" give "Canvas/Header", the same form that Scene::Find
    // takes.
    const std::string path = parentPath.empty() ? name : std::string(parentPath) + "/" + name;
    if (!status) return At(path, status.error());

    // Created only after the object's own members have been read, so a bad "layer" or "tag" makes
    // no object.
    GameObject& object =
        parent ? GameObject::Create(name, parent) : GameObject::Create(name, scene_);
    object.layer = layer;
    object.tag = std::move(tag);
    object.SetActive(active);

    if (const json::value* components = spec->if_contains("components")) {
      const json::array* list = components->if_array();
      if (!list) return At(path, "\"components\" is an array");
      for (const json::value& component : *list) {
        if (Status added = AddComponent(component, object, path); !added) return added;
      }
    }
    if (const json::value* children = spec->if_contains("children")) {
      const json::array* list = children->if_array();
      if (!list) return At(path, "\"children\" is an array");
      for (const json::value& child : *list) {
        if (Status built = BuildObject(child, &object, path); !built) return built;
      }
    }
    return Ok();
  }

  Status AddComponent(const json::value& value, GameObject& object, const std::string& path) {
    const json::object* spec = value.if_object();
    if (!spec) return At(path, "a component is a JSON object");
    if (Status keys = CheckKeys(*spec, {"type", "enabled", "fields"}, "a component"); !keys) {
      return At(path, keys.error());
    }
    const json::value* typeName = spec->if_contains("type");
    if (!typeName || !typeName->is_string()) return At(path, "a component needs \"type\": name");
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName->get_string());
    if (!type) return At(path, "unknown component type " + Quoted(typeName->get_string()));
    Component* component = nullptr;
    const Transform& existing = object.transform();
    // Several entries of this type on one object all configure the same transform, the later ones
    // overwriting fields set before. For other types each entry adds a new component.
    if (type->type == typeid(existing)) {
      component = &object.transform();  // every object already has one
    } else {
      component = &object.AddComponent(type->create());
    }
    pending_.push_back({component, type, spec, path});
    return Ok();
  }

  // Applies the enabled flag, then the fields in the order the file lists them. Whatever the file
  // leaves out keeps the value the component was created with. An unknown field is an error, not
  // skipped.
  Status Configure(const PendingComponent& pending, SceneHooks& hooks) {
    const std::string where = "component " + pending.type->name;
    if (const json::value* enabled = pending.spec->if_contains("enabled")) {
      // The flag exists on behaviours only, so "enabled" on another component is reported even if
      // its value is a bool.
      auto* behaviour = dynamic_cast<Behaviour*>(pending.component);
      if (!behaviour) return At(pending.objectPath, where + " has no enabled flag");
      if (!enabled->is_bool()) return At(pending.objectPath, where + ": \"enabled\" is a bool");
      behaviour->SetEnabled(enabled->get_bool());
    }
    const json::value* fields = pending.spec->if_contains("fields");
    if (!fields) return Ok();
    const json::object* values = fields->if_object();
    if (!values) return At(pending.objectPath, where + ": \"fields\" is an object");
    for (const auto& member : *values) {
      const FieldInfo* field = pending.type->FindField(member.key());
      if (!field) {
        return At(pending.objectPath, where + ": unknown field " + Quoted(member.key()));
      }
      if (reflect::ReadStatus status = field->read(*pending.component, member.value(), hooks)) {
        // Adds the field's name to the error's path, so that an error deeper in the value still
        // tells which field it came from.
        reflect::PrefixField(*status, field->name);
        return At(pending.objectPath,
                  where + ": field " + Quoted(status->path) + ": " + status->reason);
      }
    }
    return Ok();
  }

  Scene& scene_;
  std::string_view fileName_;
  std::vector<PendingComponent> pending_;
};

}  // namespace

// Parses with comments and trailing commas allowed and puts the file name in front of a parse
// error. `progress` may be empty, in which case the overload without a callback is used.
Result<json::value> ParseSceneText(std::string_view text, std::string_view fileName,
                                   json::storage_ptr storage,
                                   const std::function<void(float parsedShare)>& progress) {
  JsonTextOptions options;
  options.maxDepth = kMaxSceneDepth;
  options.allowComments = true;
  options.allowTrailingCommas = true;
  Result<json::value> root = progress ? ParseJsonText(text, std::move(storage), options, progress)
                                      : ParseJsonText(text, std::move(storage), options);
  if (!root) return Fail(std::string(fileName) + ": " + root.error());
  return root;
}

// Checks the top level before it creates anything, so a file rejected there adds no scene to the
// engine. Returns the new scene, or the failure after unloading it.
Result<Scene*> BuildScene(Engine& engine, const json::value& root, std::string_view fileName,
                          std::string_view defaultName, LoadSceneMode mode) {
  const std::string file(fileName);
  const json::object* top = root.if_object();
  if (!top) return Fail(file + ": a scene file holds a JSON object");
  if (Status keys = CheckKeys(*top, {"name", "objects"}, "a scene file"); !keys) {
    return Fail(file + ": " + keys.error());
  }
  // The file's "name" replaces the default when present.
  std::string name(defaultName);
  if (Status read = ReadMember(*top, "name", name); !read) return Fail(file + ": " + read.error());
  // Stands in when "objects" is absent, so that a file without it builds an empty scene instead of
  // failing.
  static const json::array kNoObjects;
  const json::array* objects = &kNoObjects;
  if (const json::value* list = top->if_contains("objects")) {
    objects = list->if_array();
    if (!objects) return Fail(file + ": \"objects\" is an array");
  }

  Scene& scene = engine.CreateScene(name);
  // Declared outside the block so that the result outlives the batch, which ends before the
  // function returns.
  Status built;
  {
    Engine::ConstructionBatch batch(engine);
    built = SceneBuilder(scene, fileName).Build(*objects);
    if (!built) {
      // Nothing of it has woken yet, so nothing of it runs on the way out.
      engine.UnloadScene(scene);
    } else {
      // Reached only after a successful build, so a scene that fails to load does not replace the
      // ones already open.
      if (mode == LoadSceneMode::Single) engine.ReplaceScenes(scene);
      for (const auto& object : scene.roots()) batch.Add(*object);
    }
  }
  // The scene has been unloaded by now on failure, so `scene` must not be used on this path.
  if (!built) return built.failure();
  return &scene;
}

}  // namespace pelko
