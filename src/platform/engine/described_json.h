#pragma once
// Reads and writes described values (see reflection.h) from and to JSON, generically: one
// key per public field, the field's name as key, in declaration order. This is the shared
// machinery under the record serialiser (store/record_json.h) and the scene loader; app
// code uses those, not this header.
//
// Reading rules (the same for records and scene fields):
//   - unknown keys are ignored; a missing key or a null leaves the field as it was;
//   - bool from true/false; integers from JSON integers (or a float with no fraction) that
//     fit the field's type; floats from any number; strings from strings;
//   - enums from their integer value (scenes also accept the enumerator's name);
//   - records from objects; std::vector/std::array from arrays (each element starts from
//     its default); std::optional from null (empty) or its value;
//   - anything else is an error naming the field path ("items[3].title") and what was
//     expected. References, event lists and assets can only be read with scene hooks.
//
// Writing: records as objects, enums as integers, NaN and infinities as null (JSON has no
// such numbers), empty optionals as null.

#include <array>
#include <boost/describe.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/event_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/operation.h"
#include "platform/engine/result.h"

namespace pelko::reflect {

namespace json = boost::json;

// ---------------------------------------------------------------------------------------
// Type traits

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsEventList : std::false_type {};
template <typename... A>
struct IsEventList<EventList<A...>> : std::true_type {};

template <typename T>
struct IsCallbackList : std::false_type {};
template <typename... A>
struct IsCallbackList<CallbackList<A...>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
constexpr bool kIsRecord = std::is_class_v<T>&& boost::describe::has_describe_members<T>::value;

// The public data members of T, its described bases' first, in declaration order.
template <typename T>
using Fields = boost::describe::describe_members<T, boost::describe::mod_public |
                                                        boost::describe::mod_inherited>;

// ---------------------------------------------------------------------------------------
// Errors: a field path built on the way back up, so success costs nothing.

struct FieldError {
  std::string path;  // "items[3].title", empty for the value itself
  std::string reason;
  [[nodiscard]] std::string Message() const { return path.empty() ? reason : path + ": " + reason; }
};
using ReadStatus = std::optional<FieldError>;  // empty: success

inline FieldError Mismatch(std::string_view expected, const json::value& got) {
  static constexpr std::string_view kNames[] = {"null",     "a bool",   "an integer", "an integer",
                                                "a number", "a string", "an array",   "an object"};
  return {{},
          "expected " + std::string(expected) + ", got " +
              std::string(kNames[static_cast<int>(got.kind())])};
}

inline void PrefixField(FieldError& error, std::string_view name) {
  if (error.path.empty() || error.path.front() == '[') {
    error.path.insert(0, name);
  } else {
    error.path.insert(0, std::string(name) + ".");
  }
}

inline void PrefixIndex(FieldError& error, std::size_t index) {
  std::string segment = "[" + std::to_string(index) + "]";
  if (!error.path.empty() && error.path.front() != '[') segment += ".";
  error.path.insert(0, segment);
}

// ---------------------------------------------------------------------------------------
// Scene hooks: what only a scene can resolve. The record serialiser passes none.

// A resolved {"ref": "Canvas/Header/Title", "component": "Label"}.
struct RefTarget {
  GameObject* object = nullptr;    // null for a null reference
  Component* component = nullptr;  // set when the value named a component type
};

// A resolved event binding, ready to become a PersistentCall.
struct BoundCall {
  Ref<Object> target;
  Operation operation;
  std::string label;     // "Door.Open"
  Argument fixed;        // the fixed argument, or monostate
  bool dynamic = false;  // pass the event's own argument instead
};

class ReadHooks {
 public:
  virtual ~ReadHooks() = default;
  [[nodiscard]] virtual bool EnumsByName() const = 0;
  [[nodiscard]] virtual Result<RefTarget> ResolveRef(const json::value& spec) = 0;
  // `eventArgument` is the kind of the event's single argument (None when it has none or
  // several): the binding may pass it on.
  [[nodiscard]] virtual Result<BoundCall> ResolveBinding(const json::value& spec,
                                                         ArgumentKind eventArgument) = 0;
  [[nodiscard]] virtual Result<std::shared_ptr<void>> LoadAsset(std::string_view path,
                                                                const std::type_info& type) = 0;
  // The registered name of a component type, for messages.
  [[nodiscard]] virtual std::string TypeName(const std::type_info& type) const = 0;
};

// ---------------------------------------------------------------------------------------
// Reading

template <typename T>
ReadStatus Read(const json::value& in, T& out, ReadHooks* hooks);

template <typename T>
ReadStatus ReadInteger(const json::value& in, T& out) {
  if (const std::int64_t* i = in.if_int64()) {
    if (!std::in_range<T>(*i)) return FieldError{{}, std::to_string(*i) + " is out of range"};
    out = static_cast<T>(*i);
    return {};
  }
  if (const std::uint64_t* u = in.if_uint64()) {
    if (!std::in_range<T>(*u)) return FieldError{{}, std::to_string(*u) + " is out of range"};
    out = static_cast<T>(*u);
    return {};
  }
  if (const double* d = in.if_double()) {
    if (std::trunc(*d) != *d) return FieldError{{}, "expected an integer, got a fraction"};
    if (!(*d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          *d <= static_cast<double>(std::numeric_limits<T>::max()))) {
      return FieldError{{}, "number is out of range"};
    }
    out = static_cast<T>(*d);
    return {};
  }
  return Mismatch("an integer", in);
}

template <typename T>
ReadStatus ReadFloat(const json::value& in, T& out) {
  if (!in.is_number()) return Mismatch("a number", in);
  const double d = in.to_number<double>();
  // JSON has no infinities: one here is a literal too large for a double.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
    return FieldError{{}, "number is out of range"};
  }
  out = static_cast<T>(d);
  return {};
}

template <typename E>
ReadStatus ReadEnum(const json::value& in, E& out, ReadHooks* hooks) {
  using U = std::underlying_type_t<E>;
  if constexpr (boost::describe::has_describe_enumerators<E>::value) {
    if (const json::string* s = in.if_string(); s && hooks && hooks->EnumsByName()) {
      bool found = false;
      boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto e) {
        if (!found && *s == e.name) {
          out = e.value;
          found = true;
        }
      });
      if (found) return {};
      return FieldError{{}, "'" + std::string(s->c_str()) + "' is not a value of the enumeration"};
    }
  }
  U raw{};
  if (ReadStatus status = ReadInteger(in, raw)) return status;
  out = static_cast<E>(raw);
  return {};
}

// Scenes may write a small record as an array of its fields in declaration order:
// "localScale": [1, 1, 1], "color": [1, 0, 0, 1].
template <typename T>
ReadStatus ReadRecordFromArray(const json::array& array, T& out, ReadHooks* hooks) {
  constexpr std::size_t count = boost::mp11::mp_size<Fields<T>>::value;
  if (array.size() > count) {
    return FieldError{{}, "expected at most " + std::to_string(count) + " elements"};
  }
  ReadStatus status;
  std::size_t index = 0;
  boost::mp11::mp_for_each<Fields<T>>([&](auto field) {
    if (status || index >= array.size()) return;
    status = Read(array[index], out.*field.pointer, hooks);
    if (status) PrefixIndex(*status, index);
    ++index;
  });
  return status;
}

template <typename T>
ReadStatus ReadRecord(const json::value& in, T& out, ReadHooks* hooks) {
  if (const json::array* array = in.if_array(); array && hooks) {
    return ReadRecordFromArray(*array, out, hooks);
  }
  const json::object* object = in.if_object();
  if (!object) return Mismatch("an object", in);
  ReadStatus status;
  boost::mp11::mp_for_each<Fields<T>>([&](auto field) {
    if (status) return;
    const json::value* member = object->if_contains(field.name);
    if (!member) return;
    status = Read(*member, out.*field.pointer, hooks);
    if (status) PrefixField(*status, field.name);
  });
  return status;
}

// Each element starts from its default (std::vector<bool> has no data(), so by index).
template <typename Container>
ReadStatus ReadElements(const json::array& array, Container& out, ReadHooks* hooks) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    typename Container::value_type element{};
    if (ReadStatus status = Read(array[i], element, hooks)) {
      PrefixIndex(*status, i);
      return status;
    }
    out[i] = std::move(element);
  }
  return {};
}

template <typename T>
ArgumentKind EventArgumentKind() {
  if constexpr (ParameterKind<T>().has_value()) {
    return *ParameterKind<T>();
  } else {
    return ArgumentKind::None;
  }
}

template <typename T>
Argument ToArgument(const T& value) {
  using D = std::remove_cvref_t<T>;
  constexpr auto kind = ParameterKind<D>();
  if constexpr (!kind) {
    return {};
  } else if constexpr (*kind == ArgumentKind::Bool) {
    return Argument(std::in_place_type<bool>, value);
  } else if constexpr (*kind == ArgumentKind::Int) {
    return Argument(std::in_place_type<int>, static_cast<int>(value));
  } else if constexpr (*kind == ArgumentKind::Float) {
    return Argument(std::in_place_type<float>, static_cast<float>(value));
  } else if constexpr (*kind == ArgumentKind::String) {
    return Argument(std::in_place_type<std::string>, std::string(value));
  } else {
    return Argument(std::in_place_type<Ref<Object>>, Ref<Object>(value));
  }
}

template <typename... A>
ReadStatus ReadEventList(const json::value& in, EventList<A...>& out, ReadHooks* hooks) {
  const json::array* array = in.if_array();
  if (!array) return Mismatch("an array of bindings", in);
  ArgumentKind eventArgument = ArgumentKind::None;
  if constexpr (sizeof...(A) == 1) eventArgument = (EventArgumentKind<A>(), ...);
  std::vector<PersistentCall<A...>> calls;
  for (std::size_t i = 0; i < array->size(); ++i) {
    Result<BoundCall> bound = hooks->ResolveBinding((*array)[i], eventArgument);
    if (!bound) {
      FieldError error{{}, bound.error()};
      PrefixIndex(error, i);
      return error;
    }
    BoundCall& call = *bound;
    PersistentCall<A...> entry;
    entry.target = call.target;
    entry.operation = call.label;
    entry.call = [operation = std::move(call.operation), fixed = std::move(call.fixed),
                  dynamic = call.dynamic](Object& target, A... args) {
      Argument argument = fixed;
      if constexpr (sizeof...(A) == 1) {
        if (dynamic) argument = (ToArgument(args), ...);
      } else {
        (void)dynamic;
      }
      if (Status status = operation.invoke(target, argument); !status) {
        Log::Error("{}", status.error());
      }
    };
    calls.push_back(std::move(entry));
  }
  out.persistent() = std::move(calls);
  return {};
}

template <typename T>
ReadStatus ReadRef(const json::value& in, Ref<T>& out, ReadHooks* hooks) {
  Result<RefTarget> target = hooks->ResolveRef(in);
  if (!target) return FieldError{{}, target.error()};
  if (!target->object) {
    out.Reset();
    return {};
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    out = target->object;
  } else if constexpr (std::is_same_v<T, Object>) {
    out = target->component ? static_cast<Object*>(target->component)
                            : static_cast<Object*>(target->object);
  } else {
    T* typed = target->component ? dynamic_cast<T*>(target->component)
                                 : target->object->template GetComponent<T>();
    if (!typed) {
      return FieldError{{},
                        "'" + target->object->Path() + "' has no " + hooks->TypeName(typeid(T)) +
                            (target->component ? " (the named component is another type)" : "")};
    }
    out = typed;
  }
  return {};
}

template <typename T>
ReadStatus Read(const json::value& in, T& out, ReadHooks* hooks) {
  if constexpr (IsOptional<T>::value) {
    if (in.is_null()) {
      out.reset();
      return {};
    }
    typename T::value_type value{};
    if (ReadStatus status = Read(in, value, hooks)) return status;
    out = std::move(value);
    return {};
  } else if constexpr (IsRef<T>::value) {
    if (!hooks) return FieldError{{}, "references can only be set in scenes"};
    return ReadRef(in, out, hooks);
  } else {
    if (in.is_null()) return {};
    if constexpr (std::is_same_v<T, bool>) {
      if (!in.is_bool()) return Mismatch("a bool", in);
      out = in.get_bool();
      return {};
    } else if constexpr (std::is_integral_v<T>) {
      return ReadInteger(in, out);
    } else if constexpr (std::is_floating_point_v<T>) {
      return ReadFloat(in, out);
    } else if constexpr (std::is_enum_v<T>) {
      return ReadEnum(in, out, hooks);
    } else if constexpr (std::is_same_v<T, std::string>) {
      const json::string* s = in.if_string();
      if (!s) return Mismatch("a string", in);
      out.assign(s->data(), s->size());
      return {};
    } else if constexpr (IsVector<T>::value) {
      const json::array* array = in.if_array();
      if (!array) return Mismatch("an array", in);
      T values(array->size());
      if (ReadStatus status = ReadElements(*array, values, hooks)) return status;
      out = std::move(values);
      return {};
    } else if constexpr (IsStdArray<T>::value) {
      const json::array* array = in.if_array();
      if (!array) return Mismatch("an array", in);
      if (array->size() > out.size()) {
        return FieldError{{}, "expected at most " + std::to_string(out.size()) + " elements"};
      }
      T values{};
      if (ReadStatus status = ReadElements(*array, values, hooks)) return status;
      out = std::move(values);
      return {};
    } else if constexpr (IsEventList<T>::value) {
      if (!hooks) return FieldError{{}, "event bindings can only be set in scenes"};
      return ReadEventList(in, out, hooks);
    } else if constexpr (IsSharedPtr<T>::value) {
      if (!hooks) return FieldError{{}, "assets can only be set in scenes"};
      const json::string* path = in.if_string();
      if (!path) return Mismatch("a resource path", in);
      using Asset = typename T::element_type;
      Result<std::shared_ptr<void>> asset = hooks->LoadAsset(*path, typeid(Asset));
      if (!asset) return FieldError{{}, asset.error()};
      out = std::static_pointer_cast<Asset>(*asset);
      return {};
    } else if constexpr (kIsRecord<T>) {
      return ReadRecord(in, out, hooks);
    } else {
      // Not a compile error: a component may describe a field that scenes never set.
      return FieldError{{}, "this field's type cannot be read from JSON"};
    }
  }
}

// ---------------------------------------------------------------------------------------
// Writing (plain records only: references, event lists and assets belong to scenes)

void WriteString(std::string_view text, std::string& out);

template <typename T>
void WriteNumber(T value, std::string& out) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
  }
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}

template <typename T>
void Write(const T& value, std::string& out) {
  if constexpr (IsOptional<T>::value) {
    if (value) {
      Write(*value, out);
    } else {
      out += "null";
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    WriteNumber(value, out);
  } else if constexpr (std::is_enum_v<T>) {
    WriteNumber(static_cast<std::underlying_type_t<T>>(value), out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    WriteString(value, out);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      Write(element, out);
    }
    out += ']';
  } else if constexpr (kIsRecord<T>) {
    out += '{';
    bool first = true;
    boost::mp11::mp_for_each<Fields<T>>([&](auto field) {
      if (!first) out += ',';
      first = false;
      WriteString(field.name, out);
      out += ':';
      Write(value.*field.pointer, out);
    });
    out += '}';
  } else {
    static_assert(sizeof(T) == 0,
                  "this field type is not writable: records hold plain data, described");
  }
}

}  // namespace pelko::reflect
