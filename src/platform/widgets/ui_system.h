#pragma once
// The per-engine registry of enabled canvases and the owner of the UI layout pass. The
// first canvas enabled in an engine creates its UiSystem, which adds one FrameHook::Layout
// hook; the last canvas disabled removes both. Each frame's layout pass, for every root
// canvas: fit the root rectangle to the screen, run the layout groups and size fitters,
// and bring every rectangle's localPosition in step with its anchoredPosition.
//
//   for (UiCanvas* canvas : UiSystem::Of(engine).RootCanvasesInDrawOrder()) draw(*canvas);

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace pelko {

class UiCanvas;

class UiSystem {
 public:
  // Creates the engine's UiSystem on first use.
  [[nodiscard]] static UiSystem& Of(Engine& engine);
  // Null when the engine has no enabled canvas.
  [[nodiscard]] static UiSystem* Find(const Engine& engine);

  void AddCanvas(UiCanvas& canvas);
  void RemoveCanvas(UiCanvas& canvas);

  // Enabled root canvases by ascending sortingOrder (ties: the order they were enabled).
  // Draw in this order; hit testing walks it backwards.
  [[nodiscard]] std::vector<UiCanvas*> RootCanvasesInDrawOrder() const;
  // The same with the nested canvases that sort on their own (overrideSorting): each is a
  // layer of its own, placed by its sortingOrder among the others (ties: the order they were
  // enabled, so a nested canvas of equal order draws over its parent). Walking a canvas of
  // this list leaves out the nested layers under it (WalkUiTree).
  [[nodiscard]] std::vector<UiCanvas*> CanvasesInDrawOrder() const;

  // The whole layout pass (see above); the Layout hook calls it.
  void RunLayout();

  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

 private:
  explicit UiSystem(Engine& engine);
  Engine& engine_;
  Engine::HookToken hook_ = 0;
  std::vector<Ref<UiCanvas>> canvases_;
};

}  // namespace pelko
