/*
 * Keeps one UiSystem per engine, listing the canvases registered with it, and lays out the root
 * ones from the engine's Layout hook. Of creates a system on demand, and removing the last canvas
 * destroys it, so its lifetime follows the canvases. Each layout pass fits a root to the screen,
 * rebuilds the layout below it and then syncs positions through the whole tree.
 */
#include "platform/widgets/ui_system.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/widgets/layout_rebuilder.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

namespace {
std::map<const Engine*, std::unique_ptr<UiSystem>>& Systems() {
  static std::map<const Engine*, std::unique_ptr<UiSystem>> systems;
  return systems;
}

void SyncTree(GameObject& object) {
  if (auto* rect = AsRectTransform(object.transform())) rect->SyncLocalPosition();
  // Goes on through objects without a RectTransform, so rectangles below them are synced too.
  for (const auto& child : object.children()) SyncTree(*child);
}
}  // namespace

UiSystem& UiSystem::Of(Engine& engine) {
  auto& slot = Systems()[&engine];
  if (!slot) slot.reset(new UiSystem(engine));
  return *slot;
}

UiSystem* UiSystem::Find(const Engine& engine) {
  auto it = Systems().find(&engine);
  return it == Systems().end() ? nullptr : it->second.get();
}

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  // The hook captures `this`, so the destructor has to remove it before the object is gone.
  hook_ = engine_.AddHook(FrameHook::Layout, [this] { RunLayout(); });
}

UiSystem::~UiSystem() {
  engine_.RemoveHook(hook_);
}

void UiSystem::AddCanvas(UiCanvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
    canvases_.emplace_back(&canvas);
  }
}

void UiSystem::RemoveCanvas(UiCanvas& canvas) {
  std::erase_if(canvases_, [&canvas](const Ref<UiCanvas>& ref) {
    return ref.Target() == &canvas || !ref.Get();
  });
  // No member may be touched after this line, and callers must drop their pointer. The next Of
  // call for this engine builds a new system.
  if (canvases_.empty()) Systems().erase(&engine_);  // deletes this
}

std::vector<UiCanvas*> UiSystem::CanvasesInDrawOrder() const {
  std::vector<UiCanvas*> layers;
  for (const Ref<UiCanvas>& ref : canvases_) {
    if (UiCanvas* canvas = ref.Get(); canvas && canvas->isActiveAndEnabled() &&
                                      (canvas->isRootCanvas() || canvas->overrideSorting)) {
      layers.push_back(canvas);
    }
  }
  // Stable, so canvases with equal sortingOrder stay in registration order: orders 1, 0, 1 for A,
  // B, C give B, A, C.
  std::stable_sort(layers.begin(), layers.end(), [](const UiCanvas* a, const UiCanvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return layers;
}

std::vector<UiCanvas*> UiSystem::RootCanvasesInDrawOrder() const {
  // The layers' order kept, the nested ones left out: the same as sorting the roots alone.
  std::vector<UiCanvas*> roots = CanvasesInDrawOrder();
  std::erase_if(roots, [](const UiCanvas* canvas) { return !canvas->isRootCanvas(); });
  return roots;
}

void UiSystem::RunLayout() {
  for (UiCanvas* canvas : RootCanvasesInDrawOrder()) {
    // The root rectangle comes first because the layout below is computed inside it, and the sync
    // comes last to pick up what the rebuild changed.
    canvas->UpdateRootRect();
    if (auto* rect = AsRectTransform(canvas->transform())) {
      LayoutRebuilder::RebuildTree(*rect);
    }
    SyncTree(canvas->gameObject());
  }
}

}  // namespace pelko
