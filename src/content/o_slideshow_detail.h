#pragma once
// Small helpers shared by the slideshow's source files (o_slideshow*.cpp); not for others.

#include "platform/engine/engine.h"
#include "platform/widgets/selectable.h"

namespace pelko::slideshow_detail {

inline void SetInteractable(Selectable* selectable, bool interactable) {
  if (selectable) selectable->interactable = interactable;
}

template <typename T>
void EnableIfSet(const Ref<T>& behaviour, bool enabled) {
  if (T* found = behaviour.Get()) found->SetEnabled(enabled);
}

}  // namespace pelko::slideshow_detail
