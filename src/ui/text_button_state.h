#pragma once
// A diagnostic for button skins: while a label is set, writes the button's sprite-state
// settings (which sprite each state swaps in) to the platform log every frame.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Button;
class RichLabel;
struct SpriteState;

// "highlighted: Boton_Hover, pressed: none, selected: none, disabled: none"
[[nodiscard]] std::string SpriteStateText(const SpriteState& state);

class TextButtonState : public Behaviour {
 public:
  Ref<RichLabel> thisText;
  Ref<Button> thisButton;

  void CheckState();

  BOOST_DESCRIBE_CLASS(TextButtonState, (), (thisText, thisButton, CheckState), (), ())

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace pelko
