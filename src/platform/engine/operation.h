#pragma once
// Operations called by name: the public member functions of a described component that a
// scene can bind to an event list, or that a tour step can call. An operation takes no
// argument or one of: bool, an integer (or enum), a float, a string, an object (a pointer
// to GameObject or to a component, or a Ref of one). Its return value is dropped.
//
//   class Door : public Behaviour {
//    public:
//     void Open();
//     void SetLocked(bool locked);
//     BOOST_DESCRIBE_CLASS(Door, (), (Open, SetLocked), (), ())
//   };
//   std::vector<Operation> ops = DescribedOperations<Door>();   // Open(), SetLocked(bool)
//   Status s = ops[1].invoke(door, Argument{true});
//
// Most code calls InvokeOperation (component_registry.h) instead of building these itself.

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/result.h"

namespace pelko {

enum class ArgumentKind { None, Bool, Int, Float, String, Object };

// The fixed argument of a binding, or an event's own argument on its way to an operation.
using Argument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

[[nodiscard]] ArgumentKind KindOf(const Argument& argument);
[[nodiscard]] std::string_view KindName(ArgumentKind kind);

struct Operation {
  std::string name;
  ArgumentKind parameter = ArgumentKind::None;
  // Calls the operation on `target`; fails (naming the operation) when the target is not
  // of the operation's type or the argument does not fit the parameter. An int argument
  // fits a float parameter.
  std::function<Status(Object& target, const Argument& argument)> invoke;
};

namespace reflect {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};

// The scene-settable kind of a parameter type, or nothing when it cannot be called by name.
template <typename P>
constexpr std::optional<ArgumentKind> ParameterKind() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>) {
    return ArgumentKind::Bool;
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    return ArgumentKind::Int;
  } else if constexpr (std::is_floating_point_v<D>) {
    return ArgumentKind::Float;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return ArgumentKind::String;
  } else if constexpr (std::is_pointer_v<D> &&
                       std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
    return ArgumentKind::Object;
  } else if constexpr (IsRef<D>::value) {
    return ArgumentKind::Object;
  } else {
    return std::nullopt;
  }
}

template <typename P>
struct ObjectPointee {
  using type = std::remove_cv_t<std::remove_pointer_t<P>>;
};
template <typename T>
struct ObjectPointee<Ref<T>> {
  using type = T;
};

// Converts an argument to the parameter type P; nothing when it does not fit.
template <typename P>
std::optional<std::remove_cvref_t<P>> ConvertArgument(const Argument& argument) {
  using D = std::remove_cvref_t<P>;
  constexpr ArgumentKind kind = *ParameterKind<P>();
  if constexpr (kind == ArgumentKind::Bool) {
    if (const bool* b = std::get_if<bool>(&argument)) return *b;
  } else if constexpr (kind == ArgumentKind::Int) {
    if (const int* i = std::get_if<int>(&argument)) return static_cast<D>(*i);
  } else if constexpr (kind == ArgumentKind::Float) {
    if (const float* f = std::get_if<float>(&argument)) return static_cast<D>(*f);
    if (const int* i = std::get_if<int>(&argument)) return static_cast<D>(*i);
  } else if constexpr (kind == ArgumentKind::String) {
    if (const std::string* s = std::get_if<std::string>(&argument)) return D(*s);
  } else {
    using Pointee = typename ObjectPointee<D>::type;
    Object* object = nullptr;
    if (const auto* ref = std::get_if<Ref<Object>>(&argument)) {
      object = ref->Get();
    } else if (!std::holds_alternative<std::monostate>(argument)) {
      return std::nullopt;
    }
    Pointee* typed = object ? dynamic_cast<Pointee*>(object) : nullptr;
    if (object && !typed) return std::nullopt;
    return D(typed);
  }
  return std::nullopt;
}

template <typename F>
struct MemberFunction;
#define PELKO_MEMBER_FUNCTION_TRAITS(QUALIFIERS)       \
  template <typename R, typename C, typename... A>     \
  struct MemberFunction<R (C::*)(A...) QUALIFIERS> {   \
    using Class = C;                                   \
    using Parameters = std::tuple<A...>;               \
    static constexpr std::size_t arity = sizeof...(A); \
  };
PELKO_MEMBER_FUNCTION_TRAITS()
PELKO_MEMBER_FUNCTION_TRAITS(const)
PELKO_MEMBER_FUNCTION_TRAITS(noexcept)
PELKO_MEMBER_FUNCTION_TRAITS(const noexcept)
#undef PELKO_MEMBER_FUNCTION_TRAITS

template <typename F>
constexpr bool IsCallableByName() {
  using Traits = MemberFunction<F>;
  if constexpr (Traits::arity == 0) {
    return true;
  } else if constexpr (Traits::arity == 1) {
    return ParameterKind<std::tuple_element_t<0, typename Traits::Parameters>>().has_value();
  } else {
    return false;
  }
}

template <typename T, typename F>
Operation MakeOperation(std::string name, F pointer) {
  using Traits = MemberFunction<F>;
  Operation operation;
  operation.name = std::move(name);
  std::string label = operation.name;
  if constexpr (Traits::arity == 0) {
    operation.invoke = [pointer, label](Object& target, const Argument&) -> Status {
      T* typed = dynamic_cast<T*>(&target);
      if (!typed) return Fail("operation " + label + " called on an object of another type");
      (typed->*pointer)();
      return Ok();
    };
  } else {
    using P = std::tuple_element_t<0, typename Traits::Parameters>;
    operation.parameter = *ParameterKind<P>();
    const ArgumentKind parameter = operation.parameter;
    operation.invoke = [pointer, label, parameter](Object& target,
                                                   const Argument& argument) -> Status {
      T* typed = dynamic_cast<T*>(&target);
      if (!typed) return Fail("operation " + label + " called on an object of another type");
      auto converted = ConvertArgument<P>(argument);
      if (!converted) {
        return Fail("operation " + label + " takes " + std::string(KindName(parameter)) + ", not " +
                    std::string(KindName(KindOf(argument))));
      }
      (typed->*pointer)(std::move(*converted));
      return Ok();
    };
  }
  return operation;
}

}  // namespace reflect

// The operations of a described class: its public, non-static member functions (its
// described bases' too) that take no argument or one argument of a callable kind.
template <typename T>
std::vector<Operation> DescribedOperations() {
  std::vector<Operation> operations;
  if constexpr (boost::describe::has_describe_members<T>::value) {
    using Functions = boost::describe::describe_members<T, boost::describe::mod_public |
                                                               boost::describe::mod_function |
                                                               boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Functions>([&](auto descriptor) {
      using F = std::remove_cv_t<decltype(descriptor.pointer)>;
      if constexpr (reflect::IsCallableByName<F>()) {
        operations.push_back(reflect::MakeOperation<T>(descriptor.name, descriptor.pointer));
      }
    });
  }
  return operations;
}

}  // namespace pelko
