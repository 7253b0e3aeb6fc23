#pragma once
// Moving between widgets with the keyboard. The tab order holds the interactable widgets a
// click could reach now — a hit test at the centre of each lands on it or inside it, so
// what a dialog covers, or what is scrolled out of view, is left out — ordered as a reader
// reads the screen: top to bottom, then left to right.
//
//   Selectable* next = NextInTabOrder(events.currentSelectedGameObject(), /*backwards=*/false);
//   if (next) events.SetSelectedGameObject(&next->gameObject());

#include <vector>

#include "platform/widgets/selectable.h"

namespace pelko {

[[nodiscard]] std::vector<Selectable*> TabOrder();
// The widget after (or before) `current` in the tab order, wrapping round; the first (or
// last) one when `current` is not in the order. Null when the order is empty.
[[nodiscard]] Selectable* NextInTabOrder(const GameObject* current, bool backwards);
// What Return or Space does to a widget reached with the keyboard: presses a button,
// flips a toggle. False when the widget takes no such key.
bool ActivateWithKeyboard(GameObject& selected);

}  // namespace pelko
