// Costs of the UI model per frame: the layout pass over a long feed-like list (rows with
// labels in a vertical group under a size fitter, inside a scroll view), and hit testing
// a point over that list.

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/layout_group.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/ui_canvas.h"
#include "platform/widgets/ui_raycaster.h"
#include "platform/widgets/ui_system.h"

namespace {

using namespace pelko;

RectTransform& AddRect(GameObject& object) {
  return object.AddComponent<RectTransform>();
}

// A canvas with a scroll view whose content holds `rows` rows of title + text + button.
void BuildFeed(int rows) {
  // No engine is passed in, so callers construct theirs before building the feed.
  GameObject& canvas = GameObject::Create("Canvas");
  AddRect(canvas);
  canvas.AddComponent<UiCanvas>();
  GameObject& view = GameObject::Create("Scroll", &canvas);
  auto& viewRect = AddRect(view);
  viewRect.anchorMin = {0, 0};
  viewRect.anchorMax = {1, 1};
  // With the anchors in opposite corners, a zero size delta makes the view fill the canvas.
  viewRect.sizeDelta = {};
  view.AddComponent<Image>();
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& content = GameObject::Create("Content", &view);
  auto& contentRect = AddRect(content);
  contentRect.anchorMin = {0, 1};
  contentRect.anchorMax = {1, 1};
  // The content hangs from the view's top edge by a pivot at its own top, so the height set by the
  // fitter grows downwards and the first row stays in place.
  contentRect.pivot = {0.5f, 1};
  scroll.content = &contentRect;
  auto& column = content.AddComponent<VerticalLayoutGroup>();
  column.childForceExpandHeight = false;
  column.spacing = 10;
  content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // Each row adds three objects, itself and two texts: 20 rows make 60 and 200 make 600, besides
  // the canvas, view and content.
  for (int i = 0; i < rows; ++i) {
    GameObject& row = GameObject::Create("Row", &content);
    AddRect(row);
    row.AddComponent<Image>();
    row.AddComponent<Button>();
    // A group inside a group: the column's preferred height depends on the rows, and theirs on the
    // labels.
    auto& rowColumn = row.AddComponent<VerticalLayoutGroup>();
    rowColumn.childForceExpandHeight = false;
    for (const char* text : {"Título de la noticia",
                             "Una descripción algo más larga que "
                             "ocupa varias líneas en la lista"}) {
      GameObject& line = GameObject::Create("Text", &row);
      AddRect(line);
      auto& label = line.AddComponent<Label>();
      label.text = text;
      label.fontSize = 36;
      // Labels are left out of hit testing, so a point over text can resolve to the row behind it.
      label.raycastTarget = false;
    }
  }
}

void BM_LayoutPassOfAFeedList(benchmark::State& state) {
  Engine engine;
  BuildFeed(static_cast<int>(state.range(0)));
  UiSystem& system = UiSystem::Of(engine);
  // Nothing changes between iterations, so after the first one this times a pass over a tree that
  // is already laid out.
  for (auto _ : state) system.RunLayout();
  // Items are rows, not passes: one pass over 200 rows counts as 200.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutPassOfAFeedList)->Arg(20)->Arg(200);

void BM_HitTestOverAFeedList(benchmark::State& state) {
  Engine engine;
  BuildFeed(static_cast<int>(state.range(0)));
  // Hit testing needs the rectangles in place, so one layout pass runs before the timing starts.
  UiSystem::Of(engine).RunLayout();
  for (auto _ : state) benchmark::DoNotOptimize(UiRaycaster::Raycast({540, 1800}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Each iteration casts once but counts every row as an item, so equal item rates at 20 and 200
// rows would mean a cost that grows in step with the list.
BENCHMARK(BM_HitTestOverAFeedList)->Arg(20)->Arg(200);

}  // namespace
