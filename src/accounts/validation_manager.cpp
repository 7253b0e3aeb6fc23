/*
 * Runs one validation at a time as a chain of routines. Validate stores the recipient and starts
 * ValidateProcess, which marks the manager as busy and starts CodeValidationProcess; that routine
 * draws the code, has it mailed and then waits for codeValidationComplete. ValidateCode,
 * CancelValidateCode and ReSendCodeValidation do not end the run themselves but set flags that the
 * waiting routine picks up. Success, a failed mail and a cancel all pass through ResultProcess,
 * which reports the outcome and frees the manager for the next call.
 */
#include "accounts/validation_manager.h"

#include <charconv>
#include <random>

#include "platform/anim/animator.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/html/html_escape.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/service_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kMailSubject = "Validation Code";

int DrawCode() {
  static std::mt19937 engine{std::random_device{}()};
  // Both bounds are included, so the code has exactly four digits and no leading zero that would
  // be lost when it is printed as a number.
  std::uniform_int_distribution<int> digits(1000, 9998);
  return digits(engine);
}

// The typed code as a whole decimal number; none for anything else.
std::optional<int> ReadCode(const std::string& typed) {
  int value = 0;
  const char* end = typed.data() + typed.size();
  // from_chars skips no blanks and must stop at the very end of the text: "4821" gives 4821, while
  // "4821 ", "48a1" and a number too large for int give none.
  auto [stop, error] = std::from_chars(typed.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The runner releases itself shortly after a failure, possibly within the frame that would
// have seen the Fail, so "done" is any state other than in flight, and the outcome is
// whether the server accepted the mail.
bool MailDone(const ServiceManager& service) {
  return !ServiceBusy(service.currentServiceState);
}

}  // namespace

std::string ValidationCodeMailBody(const std::string& toUser, int code) {
  return "Hi " + EscapeHtml(toUser) + ", \n\n This is your code: <strong>" + std::to_string(code) +
         "</strong>\n\n\n\n\n\n Regards.-";
}

void ValidationManager::Start() {
  Behavior_Start();
  CodeValidation_Start();
}

void ValidationManager::Behavior_Start() {
  if (GameObject* overlay = ui.Get()) overlay->SetActive(false);
}

void ValidationManager::CodeValidation_Start() {
  if (GameObject* panel = codeValidation.Get()) panel->SetActive(false);
  ClearCodeInput();
  SetSubmitInteractable(false);
}

void ValidationManager::SetSubmitInteractable(bool interactable) {
  if (Button* button = codeValidationSubmitButton.Get()) button->interactable = interactable;
}

void ValidationManager::ClearCodeInput() {
  if (InputField* input = codeValidationInputField.Get()) input->SetText("");
}

void ValidationManager::Validate(const std::string& mailTo, const std::string& user) {
  // A call during a running validation is dropped before it can touch the recipient, which
  // re-sends read again.
  if (currentValidationState != ValidationState::FreeForUse) return;
  tomailTo = mailTo;
  toUser = user;
  StartRoutine(ValidateProcess());
}

Routine ValidationManager::ValidateProcess() {
  currentValidationState = ValidationState::Validating;
  // The previous outcome stays readable up to this point, then gives way to the new run.
  currentValidationResult = ValidationResult::Unknown;
  if (currentValidationType == ValidationType::Code) StartRoutine(CodeValidationProcess());
  co_await NextFrame();
}

void ValidationManager::SendCodeMail() {
  ServiceManager::Instance->SendHtmlMail(tomailTo, kMailSubject,
                                         ValidationCodeMailBody(toUser, codeValidationNumber));
}

Routine ValidationManager::CodeValidationProcess() {
  if (GameObject* overlay = ui.Get()) overlay->SetActive(true);
  if (GameObject* panel = codeValidation.Get()) panel->SetActive(true);
  ClearCodeInput();
  SetSubmitInteractable(false);
  // Cleared before the first wait, so nothing left from an earlier run can end this one. A cancel
  // that comes while the mail is still going out stays set and ends the wait for the code as soon
  // as that is reached.
  codeValidationComplete = false;
  codeValidationSuccess = false;
  codeValidationNumber = DrawCode();
  if (currentValidationChannel != ValidationChannel::Mail) co_return;

  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox(sendingCodeToYourEmail);
    co_await WaitForSeconds(1.5f);
  }
  validationCodeRetryCurrentCount = 0;
  // Re-sends are refused until the first mail has been accepted.
  canRetryValidation = false;
  ServiceManager* service = ServiceManager::Instance.Get();
  if (!service) {
    // Without the runner no code can go out: end as a failure rather than wait forever.
    Log::Warning("Need ServiceManager in the Scene");
    currentValidationResult = ValidationResult::Fail;
    StartRoutine(ResultProcess());
    co_return;
  }
  SendCodeMail();
  co_await WaitUntil([] {
    // The runner is looked up at each check instead of being captured, since it may disappear
    // during the wait; its absence ends the wait as well.
    ServiceManager* runner = ServiceManager::Instance.Get();
    return !runner || MailDone(*runner);
  });
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->CloseLoaderBox();
    co_await WaitForSeconds(1.0f);
  }
  service = ServiceManager::Instance.Get();
  // MailDone tells only that the runner is no longer busy, so the outcome has to be read from
  // mailSuccess.
  if (!service || !service->mailSuccess) {
    currentValidationResult = ValidationResult::Fail;
    StartRoutine(ResultProcess());
    co_return;
  }
  co_await WaitForSeconds(1.0f);
  SetSubmitInteractable(true);
  canRetryValidation = true;
  co_await WaitUntil([this] { return codeValidationComplete; });
  currentValidationResult =
      codeValidationSuccess ? ValidationResult::Success : ValidationResult::Fail;
  StartRoutine(ResultProcess());
}

void ValidationManager::ValidateCode() {
  // Locked during the check. A correct code leaves it locked, because the run is then over; a
  // wrong or empty entry unlocks it at the end and the routine goes on waiting.
  SetSubmitInteractable(false);
  InputField* input = codeValidationInputField.Get();
  const std::string typed = input ? input->GetText() : std::string();
  if (typed.empty()) {
    Log::Info("Validation Fail!");
  } else if (ReadCode(typed) == codeValidationNumber) {
    // Set before codeValidationComplete, the flag the routine waits for, so that the outcome is in
    // place when the wait ends.
    codeValidationSuccess = true;
    Log::Info("Validation Success!");
    codeValidationComplete = true;
    return;
  }
  // An empty text turns the alert off; the entry is still refused.
  if (!validationCodeIncorrectText.empty()) {
    if (auto* box = MessageBoxManager::Instance.Get()) {
      box->ShowAlertMessage("Alert", validationCodeIncorrectText);
    } else {
      Log::Warning("Need MessageBoxManager in the Scene");
    }
  }
  SetSubmitInteractable(true);
}

void ValidationManager::CancelValidateCode() {
  codeValidationComplete = true;
  codeValidationSuccess = false;
  LogToConsole("Validation Fail!");
}

void ValidationManager::ReSendCodeValidation() {
  if (!canRetryValidation) return;
  // With a maximum of 2, the first two calls send the mail again and the third cancels the
  // validation, which then ends as a failure.
  if (validationCodeRetryCurrentCount >= validationCodeRetryMaxCount) {
    CancelValidateCode();
    return;
  }
  ++validationCodeRetryCurrentCount;
  if (auto* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage("Code Validation", validationCodeReSendAlertText);
  } else {
    Log::Warning("Need MessageBoxManager in the Scene");
  }
  if (ServiceManager::Instance.Get()) {
    // No new code is drawn, so the first mail and the repeated ones all carry the same valid
    // number.
    SendCodeMail();
  } else {
    Log::Warning("Need ServiceManager in the Scene");
  }
}

Routine ValidationManager::ResultProcess() {
  // A stopped clock is set running again before the timed wait below.
  if (Time::timeScale() <= 0) Time::SetTimeScale(1);
  Log::Info("Validation Result");
  if (GameObject* panel = codeValidation.Get(); panel && panel->activeInHierarchy()) {
    if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
  co_await WaitForSeconds(1.0f);
  if (currentValidationResult == ValidationResult::Success) {
    onValidationSuccess.Invoke();
  } else {
    onValidationFail.Invoke();
  }
  SetSubmitInteractable(true);
  if (GameObject* overlay = ui.Get()) overlay->SetActive(false);
  if (GameObject* panel = codeValidation.Get()) panel->SetActive(false);
  OnValidationResultCallback.Invoke();
  codeValidationComplete = false;
  codeValidationSuccess = false;
  // Freed last, after the listeners have run: a Validate call made from inside one of them still
  // finds the manager busy and is dropped.
  currentValidationState = ValidationState::FreeForUse;
}

}  // namespace pelko
