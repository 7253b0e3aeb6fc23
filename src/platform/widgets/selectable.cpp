/*
 * Turns pointer and selection events into three flags, reduces these to one state and paints that
 * state on the target graphic. The handlers repaint at once; LateUpdate repaints as well, which is
 * how a change of `interactable` or of an enclosing canvas group, for which there is no handler
 * here, becomes visible. Disabling the component drops the pointer flags and takes the paint off
 * again.
 */
#include "platform/widgets/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/graphic.h"
#include "platform/widgets/image.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

// The order decides when several flags hold: a selected widget under the pointer shows Selected,
// and Pressed while held down. The flags can stay set under Disabled, so the earlier look returns
// once the widget is interactable again.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  if (navigation != NavigationMode::None) Select();
  pointerDown_ = true;
  ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  // No IsInteractable test here: a widget made non-interactable in mid-press would otherwise keep
  // pointerDown_ and come back as Pressed.
  if (data.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
  pointerInside_ = true;
  ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
  pointerInside_ = false;
  ApplyTransition();
}

void Selectable::OnSelect(BaseEventData& /*data*/) {
  hasSelection_ = true;
  ApplyTransition();
}

void Selectable::OnDeselect(BaseEventData& /*data*/) {
  hasSelection_ = false;
  ApplyTransition();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // hasSelection_ is left alone, since it follows OnSelect and OnDeselect.
  pointerInside_ = pointerDown_ = false;
  ClearTransition();
}

void Selectable::LateUpdate() {
  ApplyTransition();
}

void Selectable::ApplyTransition() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  const SelectionState state = currentSelectionState();
  if (transition == Transition::ColorTint) {
    Color c = colors.normalColor;
    switch (state) {
      case SelectionState::Normal:
        break;
      case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
      case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
      case SelectionState::Selected:
        c = colors.selectedColor;
        break;
      case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    // The multiplier scales alpha too: a disabled alpha of 0.5 with a multiplier of 2 becomes 1.
    graphic->tint = c * Color{colors.colorMultiplier, colors.colorMultiplier,
                              colors.colorMultiplier, colors.colorMultiplier};
  } else if (transition == Transition::SpriteSwap) {
    // A graphic that isn't an Image is left as it is. A state with no sprite set assigns null, the
    // same as Normal.
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      switch (state) {
        case SelectionState::Normal:
          image->overrideSprite = nullptr;
          break;
        case SelectionState::Highlighted:
          image->overrideSprite = spriteState.highlightedSprite;
          break;
        case SelectionState::Pressed:
          image->overrideSprite = spriteState.pressedSprite;
          break;
        case SelectionState::Selected:
          image->overrideSprite = spriteState.selectedSprite;
          break;
        case SelectionState::Disabled:
          image->overrideSprite = spriteState.disabledSprite;
          break;
      }
    }
  }
}

// Resets both tint and sprite whatever `transition` is now, so neither outlasts the component
// being enabled.
void Selectable::ClearTransition() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  graphic->tint = Color{};
  if (auto* image = dynamic_cast<Image*>(graphic)) image->overrideSprite = nullptr;
}

}  // namespace pelko
