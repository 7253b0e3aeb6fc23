/*
 * Keeps a shared list of raycasters and resolves a screen point to one object, stopping at the
 * first hit.
 */
#include "platform/widgets/pointer_raycaster.h"

#include <algorithm>

#include "platform/widgets/ui_raycaster.h"

namespace pelko {

namespace {
std::vector<PointerRaycaster*>& Raycasters() {
  static std::vector<PointerRaycaster*> raycasters;
  return raycasters;
}
}  // namespace

void PointerRaycaster::Add(PointerRaycaster& raycaster) {
  // The list does not own its entries, so a raycaster must be removed before it is destroyed.
  Raycasters().push_back(&raycaster);
}

void PointerRaycaster::Remove(PointerRaycaster& raycaster) {
  std::erase(Raycasters(), &raycaster);
}

GameObject* PointerRaycaster::RaycastAll(Vec2 screen) {
  if (GameObject* widget = UiRaycaster::Raycast(screen)) return widget;
  for (PointerRaycaster* raycaster : Raycasters()) {
    if (GameObject* hit = raycaster->RaycastScreen(screen)) return hit;
  }
  return nullptr;
}

}  // namespace pelko
