#pragma once
// Template copies. Instantiate deep-copies an object tree: every object (name, active flag,
// layer, tag) and every registered component with its described field values (components
// are made by the registry's factory, so undescribed run-time state starts fresh; a
// behaviour's enabled flag is copied). Every reference inside the copy that pointed into
// the template — Ref fields, lists of Refs, Refs in nested records, event-list targets —
// is pointed at the copy's own counterpart; references to objects outside stay as they
// were. The copy wakes (Awake, OnEnable when active) before Instantiate returns.
//
// The copy goes under `parent` (or becomes a root of the active scene). Without
// keepWorldPose it keeps the template's local position, rotation and scale under its new
// parent; with it, it keeps the template's world position and rotation. The root copy is
// named after the template with "(Clone)" appended; its descendants keep their names.
// Components of unregistered types are not copied (logged).
//
//   GameObject& row = Instantiate(rowTemplate, &container);
//   QuestInList& item = Instantiate(*itemTemplate, &container);  // the copy's component
//   row.SetActive(true);

#include <type_traits>

#include "platform/engine/game_object.h"

namespace pelko {

GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr,
                        bool keepWorldPose = false);

namespace detail {
// The copy's counterpart of a component of the original, after Instantiate.
Component& InstantiateComponent(const Component& original, GameObject* parent, bool keepWorldPose);
}  // namespace detail

// Copies the component's whole object tree and returns the copy's counterpart.
template <typename T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original,
                                                        GameObject* parent = nullptr,
                                                        bool keepWorldPose = false) {
  return static_cast<T&>(detail::InstantiateComponent(original, parent, keepWorldPose));
}

}  // namespace pelko
