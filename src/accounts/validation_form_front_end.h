#pragma once
// The client-side check of one form. On submit each listed input is checked (not empty,
// long enough, an at sign in e-mail inputs, the password typed twice alike), marked as
// valid or in error (background tint, "Error" animation, status icon), and the scene's
// submit actions run only when everything passes. After the first submit the form is
// re-checked on every keystroke, which marks the inputs but never submits.
//
// Placed once per form; the inputs, icons and submit button are scene objects.
//
//   form.formInputFields = {{&name, 3, &nameIcon}, {&mail, 0, &mailIcon}, {&pass, 6, {}}};
//   form.onSubmitSuccess.AddListener(account, &AccountManager::RequestSignUp);

#include <boost/describe.hpp>
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event_list.h"
#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace pelko {

class Button;
class Image;
class InputField;

struct ValidationFormInput {
  Ref<InputField> inputField;
  int minLength = 0;  // in characters; 0: no minimum
  Ref<Image> imageInputValidator;
};
BOOST_DESCRIBE_STRUCT(ValidationFormInput, (), (inputField, minLength, imageInputValidator))

// Whether the text breaks one of the input's own rules (empty, short, an e-mail without @).
[[nodiscard]] bool InputHasError(const InputField& input, int minLength);

class ValidationFormFrontEnd : public Behaviour {
 public:
  Ref<Button> submitButton;
  bool changeInputBackgroundColorOnError = true;
  Color backgroundColorInputNormal{1, 1, 1, 1};
  Color backgroundColorInputError{1, 0, 0, 1};
  bool animateInputOnError = true;
  SpritePtr imageInputValidatorSuccess;
  SpritePtr imageInputValidatorError;
  std::vector<ValidationFormInput> formInputFields;
  std::optional<ValidationFormInput> passwordField;
  std::optional<ValidationFormInput> rePasswordField;
  bool validateOnValueChange = false;
  bool validatingSubmit = false;
  bool submitted = false;
  bool formFrontEndIsValid = false;
  EventList<> onSubmitSuccess;

  void ValidateSubmit();
  void ValidateFormFrontEnd();
  void InputValid(const ValidationFormInput& entry);
  void InputError(const ValidationFormInput& entry);
  void Setup();
  void OnEnableSetup() { submitted = false; }

  BOOST_DESCRIBE_CLASS(ValidationFormFrontEnd, (),
                       (submitButton, changeInputBackgroundColorOnError, backgroundColorInputNormal,
                        backgroundColorInputError, animateInputOnError, imageInputValidatorSuccess,
                        imageInputValidatorError, formInputFields, validateOnValueChange,
                        onSubmitSuccess, ValidateSubmit, ValidateFormFrontEnd, OnEnableSetup),
                       (), ())

 protected:
  void Start() override { Setup(); }
  void OnEnable() override { OnEnableSetup(); }
};

}  // namespace pelko
