/*
 * Works out which widgets the keyboard can reach and in what order, and acts on the selected one.
 * TabOrder is computed afresh on each call and nothing is kept between calls, so NextInTabOrder
 * follows dialogs and scrolling without being told. ActivateWithKeyboard makes its own enabled and
 * interactable checks, since the object it gets need not come from that order.
 */
#include "platform/widgets/keyboard_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/toggle.h"
#include "platform/widgets/ui_raycaster.h"

namespace pelko {

namespace {

// Widgets whose centres lie this close in height share a row.
constexpr float kRowPixels = 8;

// The ancestor itself counts as inside, and a null object gives false. Walking up the parents lets
// a hit on a button's label count for the button.
bool IsInside(const GameObject* object, const GameObject* ancestor) {
  for (const GameObject* at = object; at; at = at->parent()) {
    if (at == ancestor) return true;
  }
  return false;
}

struct Stop {
  Selectable* widget;
  long row;  // larger is higher on the screen (origin bottom-left)
  float x;
};

}  // namespace

std::vector<Selectable*> TabOrder() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return {};
  std::vector<Stop> stops;
  for (Selectable* widget : engine->FindObjectsOfType<Selectable>()) {
    if (!widget->isActiveAndEnabled() || !widget->IsInteractable()) continue;
    auto* rect = AsRectTransform(widget->gameObject().transform());
    if (!rect) continue;
    const Rect area = rect->ScreenRect();
    if (area.width <= 0 || area.height <= 0) continue;
    const Vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
    if (!IsInside(UiRaycaster::Raycast(centre), &widget->gameObject())) continue;
    // Whole row numbers keep the sort consistent, which comparing distances between pairs would
    // not. Centres at heights 100 and 103 give 12.5 and 12.875, both rounded to row 13.
    stops.push_back({widget, std::lround(centre.y / kRowPixels), area.x});
  }
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.row != b.row ? a.row > b.row : a.x < b.x;
  });
  std::vector<Selectable*> order;
  order.reserve(stops.size());
  for (const Stop& stop : stops) order.push_back(stop.widget);
  return order;
}

Selectable* NextInTabOrder(const GameObject* current, bool backwards) {
  const std::vector<Selectable*> order = TabOrder();
  if (order.empty()) return nullptr;
  const auto at = std::find_if(order.begin(), order.end(),
                               [&](const Selectable* s) { return &s->gameObject() == current; });
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  if (at == order.end()) return backwards ? order.back() : order.front();
  const std::ptrdiff_t index = at - order.begin();
  // Adding count - 1 steps back without going negative: with 4 widgets, index 0 goes to (0 + 3) %
  // 4 = 3.
  const std::ptrdiff_t next = (index + (backwards ? count - 1 : 1)) % count;
  return order[static_cast<std::size_t>(next)];
}

bool ActivateWithKeyboard(GameObject& selected) {
  if (auto* button = selected.GetComponent<Button>();
      button && button->isActiveAndEnabled() && button->IsInteractable()) {
    button->Press();
    return true;
  }
  if (auto* toggle = selected.GetComponent<Toggle>();
      toggle && toggle->isActiveAndEnabled() && toggle->IsInteractable()) {
    toggle->SetIsOn(!toggle->isOn);
    return true;
  }
  return false;
}

}  // namespace pelko
