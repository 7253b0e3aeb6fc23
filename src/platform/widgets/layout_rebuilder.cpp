/*
 * Walks a subtree twice per axis, once to measure and once to place, and finishes the horizontal
 * axis before measuring the vertical one. Heights can therefore depend on final widths.
 */
#include "platform/widgets/layout_rebuilder.h"

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/widgets/layout_element.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {
// Finds components by interface with a cross-cast, so one that both measures and places is found
// by both walks.
template <typename T>
std::vector<T*> Enabled(const GameObject& object) {
  std::vector<T*> found;
  for (const auto& component : object.components()) {
    if (auto* typed = dynamic_cast<T*>(component.get()); typed && component->isActiveAndEnabled()) {
      found.push_back(typed);
    }
  }
  return found;
}

void Calculate(GameObject& object, int axis) {
  if (!object.activeInHierarchy()) return;
  for (std::size_t i = 0; i < object.ChildCount(); ++i) Calculate(object.Child(i), axis);
  for (ILayoutElement* element : Enabled<ILayoutElement>(object)) {
    element->CalculateLayoutInput(axis);
  }
}

void Control(GameObject& object, int axis) {
  if (!object.activeInHierarchy()) return;
  const std::vector<ILayoutController*> controllers = Enabled<ILayoutController>(object);
  // Self-sizing controllers go first so that the others read the object's new size.
  for (ILayoutController* controller : controllers) {
    if (controller->ControlsSelf()) controller->SetLayout(axis);
  }
  for (ILayoutController* controller : controllers) {
    if (!controller->ControlsSelf()) controller->SetLayout(axis);
  }
  // Descends last, since a child's own layout depends on the size just given to it.
  for (std::size_t i = 0; i < object.ChildCount(); ++i) Control(object.Child(i), axis);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  for (int axis = 0; axis < 2; ++axis) {
    Calculate(root.gameObject(), axis);
    Control(root.gameObject(), axis);
  }
}

}  // namespace pelko
