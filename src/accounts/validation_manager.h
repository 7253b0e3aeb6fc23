#pragma once
// Confirms that a user owns an e-mail address: draws a four-digit code, mails it through
// the service runner, shows the code panel and compares what the user types with the code.
// A limited number of re-sends and a cancel are offered. The outcome is reported in
// `currentValidationResult`, through the scene's success and fail event lists and through
// OnValidationResultCallback.
//
//   validation->OnValidationResultCallback.Add(this, &WPAccountsManager::OnValidated);
//   validation->Validate("ana@example.org", "ana");
//   void WPAccountsManager::OnValidated() {
//     ValidationManager::Instance->OnValidationResultCallback.Remove(this, ...);
//     if (ValidationManager::Instance->currentValidationResult == ValidationResult::Success) ...
//   }
//
// Ownership: the overlay, the panel and its widgets are scene objects the manager refers
// to. The code is never logged. The user's name is HTML-escaped in the mail body.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/callback_list.h"
#include "platform/engine/event_list.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Button;
class InputField;
class Label;

enum class ValidationType { Unknown = 0, Code = 1, Captcha = 2 };
BOOST_DESCRIBE_ENUM(ValidationType, Unknown, Code, Captcha)

enum class ValidationChannel { Unknown = 0, Mail = 1, SMS = 2, Custom = 3 };
BOOST_DESCRIBE_ENUM(ValidationChannel, Unknown, Mail, SMS, Custom)

enum class ValidationState { Unknown = 0, FreeForUse = 1, Validating = 2, Complete = 3 };
BOOST_DESCRIBE_ENUM(ValidationState, Unknown, FreeForUse, Validating, Complete)

enum class ValidationResult { Unknown = 0, Success = 1, Fail = 2 };
BOOST_DESCRIBE_ENUM(ValidationResult, Unknown, Success, Fail)

using ValidationResultCallback = CallbackList<>;

// The mail body that carries the code; `toUser` is escaped here.
[[nodiscard]] std::string ValidationCodeMailBody(const std::string& toUser, int code);

class ValidationManager : public Manager<ValidationManager> {
 public:
  ValidationType currentValidationType = ValidationType::Unknown;
  ValidationChannel currentValidationChannel = ValidationChannel::Unknown;
  ValidationState currentValidationState = ValidationState::FreeForUse;
  ValidationResult currentValidationResult = ValidationResult::Unknown;
  ValidationResultCallback OnValidationResultCallback;
  EventList<> onValidationSuccess;
  EventList<> onValidationFail;
  Ref<GameObject> ui;
  std::string tomailTo;
  std::string toUser;
  Ref<GameObject> codeValidation;
  Ref<Label> codeValidationTitle;
  Ref<InputField> codeValidationInputField;
  Ref<Button> codeValidationSubmitButton;
  int codeValidationNumber = 0;  // never logged
  bool codeValidationComplete = false;
  bool codeValidationSuccess = false;
  bool canRetryValidation = true;
  int validationCodeRetryMaxCount = 2;
  int validationCodeRetryCurrentCount = 0;
  std::string sendingCodeToYourEmail = "Sending code to your email...";
  std::string validationCodeTitleText = "Validation Code";
  std::string validationCodeIncorrectText = "Incorrect validation code!";
  std::string validationCodeReSendAlertText = "Your code has been resent!";

  void Validate(const std::string& mailTo, const std::string& user);
  void ValidateCode();
  void CancelValidateCode();
  void ReSendCodeValidation();
  void Behavior_Start();
  void CodeValidation_Start();

  BOOST_DESCRIBE_CLASS(ValidationManager, (),
                       (dontDestroyOnLoad, currentValidationType, currentValidationChannel,
                        onValidationSuccess, onValidationFail, ui, codeValidation,
                        codeValidationTitle, codeValidationInputField, codeValidationSubmitButton,
                        validationCodeRetryMaxCount, sendingCodeToYourEmail,
                        validationCodeTitleText, validationCodeIncorrectText,
                        validationCodeReSendAlertText, ValidateCode, CancelValidateCode,
                        ReSendCodeValidation),
                       (), ())

 protected:
  void Start() override;

 private:
  Routine ValidateProcess();
  Routine CodeValidationProcess();
  Routine ResultProcess();
  void SendCodeMail();
  void SetSubmitInteractable(bool interactable);
  void ClearCodeInput();
};

}  // namespace pelko
