#pragma once
// Hit testing of the UI, in the order the screen draws it: root canvases (and nested ones
// that sort on their own) by sortingOrder, within a canvas each parent before its children and
// siblings in order; later means on top, and the topmost graphic under the point wins. A graphic
// takes part when its object is active, the graphic is enabled with `raycastTarget` set, no
// enclosing canvas group stops blocking raycasts, and every clipping ancestor (Mask, RectMask2D)
// contains the point. Whether the hit widget then reacts (interactable or not) is the widget's
// affair: a non-interactable button still takes the hit and hides what lies below it.
//
//   GameObject* top = UiRaycaster::Raycast({540, 960});

#include <functional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace pelko {

class Graphic;

struct UiRaycaster {
  // Graphics under the point, topmost first.
  [[nodiscard]] static std::vector<Graphic*> RaycastAll(Vec2 screen);
  // The object of the topmost graphic under the point, or null.
  [[nodiscard]] static GameObject* Raycast(Vec2 screen);
};

// Visits the active objects of a UI tree in draw order, leaving out the subtree of an
// object whose UiCanvas is disabled, and nested canvases that sort on their own (layers of
// their own, UiSystem::CanvasesInDrawOrder). `enter` returns false to skip the
// object's children; `exit` runs after the children of an entered object.
void WalkUiTree(GameObject& root, const std::function<bool(GameObject&)>& enter,
                const std::function<void(GameObject&)>& exit = {});

}  // namespace pelko
