#pragma once
// The base of every widget the user operates (buttons, toggles, input fields, drop-downs,
// sliders). It tracks the pointer and the selection, and shows its state on its target
// graphic: a colour tint (`Graphic::tint`) or a sprite swap (`Image::overrideSprite`),
// applied late in each frame. A widget reacts only while IsInteractable(): its own
// `interactable` flag and every enclosing canvas group's.
//
//   button.interactable = false;                  // greyed out, ignores clicks
//   if (button.currentSelectionState() == Selectable::SelectionState::Pressed) ...

#include <boost/describe.hpp>

#include "platform/engine/component.h"
#include "platform/media/texture.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // kept for scenes; transitions are instant
};
BOOST_DESCRIBE_STRUCT(ColorBlock, (),
                      (normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                       colorMultiplier, fadeDuration))

struct SpriteState {
  SpritePtr highlightedSprite;
  SpritePtr pressedSprite;
  SpritePtr selectedSprite;
  SpritePtr disabledSprite;
};
BOOST_DESCRIBE_STRUCT(SpriteState, (),
                      (highlightedSprite, pressedSprite, selectedSprite, disabledSprite))

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap, Animation };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
  // Keyboard navigation is not modelled beyond this switch: None keeps a pressed widget
  // from taking the selection.
  enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Ref<Graphic> targetGraphic;  // its own graphic when unset at creation
  NavigationMode navigation = NavigationMode::Automatic;

  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] SelectionState currentSelectionState() const;
  [[nodiscard]] bool isPointerInside() const { return pointerInside_; }
  [[nodiscard]] bool isPointerDown() const { return pointerDown_; }
  [[nodiscard]] bool hasSelection() const { return hasSelection_; }
  // Gives this widget the current event system's selection.
  void Select();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

  BOOST_DESCRIBE_NESTED_ENUM(Transition, None, ColorTint, SpriteSwap, Animation)
  BOOST_DESCRIBE_NESTED_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)
  BOOST_DESCRIBE_NESTED_ENUM(NavigationMode, None, Horizontal, Vertical, Automatic, Explicit)

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  // Puts the present state on the target graphic.
  void ApplyTransition();

 private:
  void ClearTransition();
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;

  BOOST_DESCRIBE_CLASS(Selectable, (),
                       (interactable, transition, colors, spriteState, targetGraphic, navigation,
                        Select),
                       (), ())
};

}  // namespace pelko
