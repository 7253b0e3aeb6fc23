#pragma once
// Retargets references after a tree of objects was copied: every Ref (alone, in lists, in
// optionals, in nested described records) and every scene-configured event-list target
// that points at an object of the original tree is pointed at its counterpart in the copy.
// References to objects outside the tree are left alone. Generic over described values;
// Instantiate (instantiate.h) runs it over every copied component's fields.
//
//   RefRemap map{{&templateLabel, &copyLabel}, {&templateRow, &copyRow}};
//   RemapRefs(copy.titleText, map);   // now points at copyLabel

#include <unordered_map>

#include "platform/engine/described_json.h"

namespace pelko {

// Original object → its copy (game objects and components alike).
using RefRemap = std::unordered_map<const Object*, Object*>;

namespace reflect {

inline Object* Remapped(const Object* original, const RefRemap& map) {
  const auto it = map.find(original);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace reflect

template <typename T>
void RemapRefs(T& value, const RefRemap& map) {
  using namespace reflect;
  if constexpr (IsRef<T>::value) {
    using Target = std::remove_cv_t<typename std::remove_pointer_t<decltype(value.Get())>>;
    if (Object* copy = Remapped(value.Get(), map)) value = dynamic_cast<Target*>(copy);
  } else if constexpr (IsEventList<T>::value) {
    for (auto& call : value.persistent()) {
      if (Object* copy = Remapped(call.target.Get(), map)) call.target = copy;
    }
  } else if constexpr (IsOptional<T>::value) {
    if (value) RemapRefs(*value, map);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    if constexpr (!std::is_same_v<T, std::vector<bool>>) {
      for (auto& element : value) RemapRefs(element, map);
    }
  } else if constexpr (kIsRecord<T>) {
    boost::mp11::mp_for_each<Fields<T>>([&](auto field) { RemapRefs(value.*field.pointer, map); });
  }
}

}  // namespace pelko
