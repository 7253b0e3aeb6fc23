/*
 * Formats a button's sprite-swap settings as one line and logs it from Update. Awake first looks
 * up whichever references the scene left empty; CheckState stays silent unless both the label and
 * the button are there.
 */
#include "ui/text_button_state.h"

#include "platform/engine/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"

namespace pelko {

namespace {

std::string NameOf(const SpritePtr& sprite) {
  // An empty slot and a sprite without a name read differently in the log, as "none" and
  // "unnamed".
  if (!sprite) return "none";
  return sprite->name.empty() ? "unnamed" : sprite->name;
}

}  // namespace

std::string SpriteStateText(const SpriteState& state) {
  return "highlighted: " + NameOf(state.highlightedSprite) +
         ", pressed: " + NameOf(state.pressedSprite) +
         ", selected: " + NameOf(state.selectedSprite) +
         ", disabled: " + NameOf(state.disabledSprite);
}

void TextButtonState::Awake() {
  if (!thisText) {
    if (GameObject* child = gameObject().Find("Text")) thisText = child->GetComponent<RichLabel>();
  }
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
}

void TextButtonState::Update() {
  CheckState();
}

void TextButtonState::CheckState() {
  const Button* button = thisButton.Get();
  // The label only switches the logging on; its text is not touched.
  if (!thisText || !button) return;
  Log::Info("Button state: {}", SpriteStateText(button->spriteState));
}

}  // namespace pelko
