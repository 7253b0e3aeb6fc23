#pragma once
// What the tests of code validation by mail share: the validation manager with its code
// panel (input and submit button), and the SMTP settings that send through the test mail
// sink.
//
//   Settings settings(Settings::FixedEnvironment({}));
//   testing::UseMailSink(settings, sink);
//   testing::MailCodePanel panel = testing::AddMailCodeValidation();
//   panel.input->SetText("1234");

#include <string>

#include "accounts/validation_manager.h"
#include "platform/engine/game_object.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "support/mail_sink.h"

namespace pelko::testing {

// Adds the mail sink as the SMTP relay.
inline void UseMailSink(Settings& settings, const MailSink& sink) {
  settings.Set("smtp.host", "localhost");
  settings.Set("smtp.port", std::to_string(sink.port()));
  settings.Set("smtp.user", sink.user());
  settings.Set("smtp.password", sink.password());
  settings.Set("smtp.sender", "app@pelko.test");
  settings.Set("smtp.ca_file", sink.caFile());
}

struct MailCodePanel {
  ValidationManager* validation = nullptr;
  InputField* input = nullptr;
  Button* submit = nullptr;
};

// A root "Validation" with the manager set to codes by mail, and its overlay and panel.
inline MailCodePanel AddMailCodeValidation() {
  GameObject& root = GameObject::Create("Validation");
  MailCodePanel panel;
  panel.validation = &root.AddComponent<ValidationManager>();
  ValidationManager& validation = *panel.validation;
  validation.currentValidationType = ValidationType::Code;
  validation.currentValidationChannel = ValidationChannel::Mail;
  validation.ui = &GameObject::Create("Overlay", &root);
  validation.codeValidation = &GameObject::Create("Panel", validation.ui.Get());
  panel.input =
      &GameObject::Create("Code", validation.codeValidation.Get()).AddComponent<InputField>();
  validation.codeValidationInputField = panel.input;
  panel.submit =
      &GameObject::Create("Submit", validation.codeValidation.Get()).AddComponent<Button>();
  validation.codeValidationSubmitButton = panel.submit;
  return panel;
}

}  // namespace pelko::testing
