/*
 * Sends left clicks and calls from code through one guard before onClick listeners run.
 */
#include "platform/widgets/button.h"

namespace pelko {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  Press();
}

}  // namespace pelko
