/*
 * Runs one validation pass over a form's inputs, started by the submit button or, optionally, by
 * typing. ValidateSubmit flags the pass as a submit and calls ValidateFormFrontEnd, which hands
 * each active input to InputError or InputValid, compares the password pair and decides whether
 * onSubmitSuccess fires. Two flags steer this: submitted lets keystroke passes through until the
 * component is enabled again, and validatingSubmit marks a pass that began with ValidateSubmit.
 */
#include "accounts/validation_form_front_end.h"

#include "accounts/account_manager.h"
#include "platform/anim/animator.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/utf8.h"

namespace pelko {

namespace {

using ContentType = InputField::ContentType;

// The graphic behind the input's text: its transition target, else its own graphic.
Graphic* Background(InputField& input) {
  if (Graphic* target = input.targetGraphic.Get()) return target;
  return input.gameObject().GetComponent<Graphic>();
}

void SetBackground(InputField& input, Color color) {
  if (Graphic* background = Background(input)) background->color = color;
}

void ShowIcon(const ValidationFormInput& entry, const SpritePtr& sprite) {
  Image* icon = entry.imageInputValidator.Get();
  if (!icon) return;
  icon->gameObject().SetActive(true);
  icon->sprite = sprite;
}

}  // namespace

bool InputHasError(const InputField& input, int minLength) {
  const std::string& text = input.GetText();
  // Empty text fails even with a minimum of 0, so each active input in the list is a required one.
  if (text.empty()) return true;
  // Characters are counted, not bytes: "añb" takes four bytes in UTF-8 but has three characters,
  // so it fails a minimum of 4.
  if (minLength > 0 && Utf8Length(text) < static_cast<std::size_t>(minLength)) return true;
  return input.contentType == ContentType::EmailAddress && text.find('@') == std::string::npos;
}

void ValidationFormFrontEnd::Setup() {
  if (Button* button = submitButton.Get()) {
    button->onClick.AddListener(this, &ValidationFormFrontEnd::ValidateSubmit);
  }
  if (!validateOnValueChange) return;
  for (const ValidationFormInput& entry : formInputFields) {
    if (InputField* input = entry.inputField.Get()) {
      // Keystrokes before the first submit get here too, but the pass returns at once while
      // submitted is false.
      input->onValueChanged.AddListener([this](const std::string&) { ValidateFormFrontEnd(); });
    }
    if (Image* icon = entry.imageInputValidator.Get()) icon->gameObject().SetActive(false);
  }
}

void ValidationFormFrontEnd::ValidateSubmit() {
  // The flag is still set while onSubmitSuccess runs, so a submit raised by one of its listeners
  // stops here instead of starting a nested pass.
  if (validatingSubmit) return;
  validatingSubmit = true;
  submitted = true;
  ValidateFormFrontEnd();
}

void ValidationFormFrontEnd::ValidateFormFrontEnd() {
  if (!submitted) return;
  if (auto* account = AccountManager::Instance.Get()) account->lastButtonSubmitted = submitButton;
  formFrontEndIsValid = true;
  // The pair is looked for anew in each pass, because inputs may have been shown or hidden since
  // the last one.
  passwordField.reset();
  rePasswordField.reset();
  for (const ValidationFormInput& entry : formInputFields) {
    InputField* input = entry.inputField.Get();
    // A hidden input neither blocks the submit nor counts towards the password pair.
    if (!input || !input->gameObject().activeInHierarchy()) continue;
    // The first two active password inputs in list order form the pair; a third would get only its
    // own check.
    if (input->contentType == ContentType::Password) {
      if (!passwordField) {
        passwordField = entry;
      } else if (!rePasswordField) {
        rePasswordField = entry;
      }
    }
    if (InputHasError(*input, entry.minLength)) {
      formFrontEndIsValid = false;
      InputError(entry);
    } else {
      InputValid(entry);
    }
  }
  if (passwordField && rePasswordField) {
    InputField* first = passwordField->inputField.Get();
    InputField* second = rePasswordField->inputField.Get();
    if (first && second) {
      if (first->GetText() != second->GetText() || first->GetText().empty() ||
          second->GetText().empty()) {
        formFrontEndIsValid = false;
        InputError(*passwordField);
        InputError(*rePasswordField);
      } else {
        SetBackground(*first, backgroundColorInputNormal);
        SetBackground(*second, backgroundColorInputNormal);
      }
    }
  }
  if (formFrontEndIsValid && validatingSubmit) onSubmitSuccess.Invoke();
  validatingSubmit = false;
}

void ValidationFormFrontEnd::InputError(const ValidationFormInput& entry) {
  InputField* input = entry.inputField.Get();
  if (!input) return;
  if (changeInputBackgroundColorOnError) SetBackground(*input, backgroundColorInputError);
  if (animateInputOnError) {
    if (auto* animator = input->gameObject().GetComponent<Animator>()) {
      animator->SetEnabled(true);
      animator->SetTrigger("Error");
    }
  }
  ShowIcon(entry, imageInputValidatorError);
  // Only a submit drops the selection; doing so in a keystroke pass would interrupt the typing.
  if (validatingSubmit) {
    if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(nullptr);
  }
}

void ValidationFormFrontEnd::InputValid(const ValidationFormInput& entry) {
  InputField* input = entry.inputField.Get();
  if (!input) return;
  SetBackground(*input, backgroundColorInputNormal);
  ShowIcon(entry, imageInputValidatorSuccess);
}

}  // namespace pelko
