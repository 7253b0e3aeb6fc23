#include "platform/widgets/ui_raycaster.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/widgets/graphic.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"
#include "platform/widgets/ui_system.h"

namespace pelko {

void WalkUiTree(GameObject& root, const std::function<bool(GameObject&)>& enter,
                const std::function<void(GameObject&)>& exit) {
  if (!root.IsAlive() || !root.activeSelf()) return;
  // A disabled canvas hides what it holds.
  if (const auto* canvas = root.GetComponent<UiCanvas>(); canvas && !canvas->enabled()) return;
  if (!enter(root)) return;
  // Index loop: children may be added by visitors, never removed during a walk.
  for (std::size_t i = 0; i < root.ChildCount(); ++i) {
    GameObject& child = root.Child(i);
    // A nested canvas that sorts on its own is a layer of its own, walked in its turn.
    if (const auto* nested = child.GetComponent<UiCanvas>();
        nested && nested->enabled() && nested->overrideSorting) {
      continue;
    }
    WalkUiTree(child, enter, exit);
  }
  if (exit) exit(root);
}

namespace {

// A nested layer is still clipped by the masks above it.
bool InsideAncestorClips(const GameObject& layer, Vec2 screen) {
  for (const GameObject* up = layer.parent(); up; up = up->parent()) {
    if (!ClipsChildren(*up)) continue;
    auto* rect = AsRectTransform(up->transform());
    if (rect && !rect->ContainsScreenPoint(screen)) return false;
  }
  return true;
}

}  // namespace

std::vector<Graphic*> UiRaycaster::RaycastAll(Vec2 screen) {
  std::vector<Graphic*> hits;
  Engine* engine = Engine::TryCurrent();
  UiSystem* system = engine ? UiSystem::Find(*engine) : nullptr;
  if (!system) return hits;
  for (UiCanvas* canvas : system->CanvasesInDrawOrder()) {
    if (!InsideAncestorClips(canvas->gameObject(), screen)) continue;
    WalkUiTree(canvas->gameObject(), [&](GameObject& object) {
      auto* rect = AsRectTransform(object.transform());
      if (!rect) return true;
      // Straight over the components: the walk runs every frame, and a list of the object's
      // graphics would be made and thrown away for each object.
      Graphic* target = nullptr;
      for (const auto& component : object.components()) {
        if (!component->IsAlive()) continue;
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled()) {
          target = graphic;
          break;
        }
      }
      const bool clips = ClipsChildren(object);
      if (!target && !clips) return true;  // nothing here to hit or to clip with
      const bool inside = rect->ContainsScreenPoint(screen);
      if (inside && target && CanvasGroup::EffectiveBlocksRaycasts(object)) {
        hits.push_back(target);
      }
      return inside || !clips;
    });
  }
  std::reverse(hits.begin(), hits.end());
  return hits;
}

GameObject* UiRaycaster::Raycast(Vec2 screen) {
  const std::vector<Graphic*> hits = RaycastAll(screen);
  return hits.empty() ? nullptr : &hits.front()->gameObject();
}

}  // namespace pelko
