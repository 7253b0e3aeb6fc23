#pragma once
// Showing and hiding the lists of scene objects that the AR behaviours carry. Empty entries
// (objects destroyed since the scene set them) are skipped.

#include <vector>

#include "platform/engine/game_object.h"

namespace pelko {

inline void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& each : objects) {
    if (GameObject* object = each.Get()) object->SetActive(active);
  }
}

inline void SetActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* each = object.Get()) each->SetActive(active);
}

}  // namespace pelko
