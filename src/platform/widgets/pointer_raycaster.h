#pragma once
// Raycasters besides the UI's: the event system asks the UI first (UI in front blocks
// what lies behind it) and, when no widget is under the pointer, each of these in the
// order they were added; the first object found takes the pointer's events. The 3D
// layer's PhysicsRaycaster (physics/physics_raycaster.h) is one: put it on a camera and
// drags and clicks reach the 3D objects with colliders under the pointer.

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace pelko {

class PointerRaycaster {
 public:
  virtual ~PointerRaycaster() = default;
  // The object under a screen point (pixels, origin bottom-left), or null.
  [[nodiscard]] virtual GameObject* RaycastScreen(Vec2 screen) = 0;

  static void Add(PointerRaycaster& raycaster);
  static void Remove(PointerRaycaster& raycaster);
  // The UI's hit, else the first hit of the others.
  [[nodiscard]] static GameObject* RaycastAll(Vec2 screen);
};

}  // namespace pelko
