/*
 * Sends the reader's message as an HTML mail and then locks the form for a while. A press starts
 * SendMessageProcess, which disables the button and checks the connection, the lock, the length
 * and the service in that order; each early exit enables the button again. After a mail is sent,
 * WaitForSendMessageAgain takes over the button and gives it back when the lock ends.
 */
#include "accounts/contact_us.h"

#include "platform/engine/log.h"
#include "platform/html/html_escape.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/utf8.h"
#include "services/network_manager.h"
#include "services/service_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kCheckTitle = "Mensaje";
// The minute here and the 25 characters below are written out, so these texts have to be changed
// along with kLockSeconds and kMinimumCharacters.
constexpr const char* kTooSoon = "Debes esperar 1 minuto para volver a enviar un mensaje.";
constexpr const char* kTooShort = "Su mensaje debe contener al menos 25 caracteres.";

}  // namespace

std::string ContactMailBody(std::string_view message) {
  // Escaped before the breaks are added; the other way round the <br> tags would be escaped too.
  std::string escaped = EscapeHtml(message);
  std::string withBreaks;
  withBreaks.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\r') {
      // A CR and LF pair makes one break: "a\r\nb\nc" becomes "a<br>b<br>c".
      if (i + 1 < escaped.size() && escaped[i + 1] == '\n') ++i;
      withBreaks += "<br>";
    } else if (escaped[i] == '\n') {
      withBreaks += "<br>";
    } else {
      withBreaks += escaped[i];
    }
  }
  return "<p>Mensaje:</p><p>" + withBreaks + "</p><p>&nbsp;</p>";
}

void ContactUs::Awake() {
  if (mailTo.empty()) mailTo = Settings::Current().GetString("support.mailbox", "");
  // A form placed by a scene include cannot name its parts by path: it takes its own.
  if (!inputField) {
    if (InputField* input = gameObject().GetComponentInChildren<InputField>(true)) {
      inputField = input;
      WireOwnLabels(*input);
    }
  }
  if (!buttonSendMessage) {
    if (Button* button = gameObject().GetComponentInChildren<Button>(true)) {
      buttonSendMessage = button;
      // Only a button found here gets the listener; one already set by the scene is left as it is.
      button->onClick.AddListener(this, &ContactUs::SendContactUsMessage);
    }
  }
}

// Looks at direct children only, by name, and keeps a label that is already set.
void ContactUs::WireOwnLabels(InputField& input) {
  for (const auto& child : input.gameObject().children()) {
    Label* label = child->GetComponent<Label>();
    if (!label) continue;
    if (!input.textComponent && child->name() == "Text") input.textComponent = label;
    if (!input.placeholder && child->name() == "Placeholder") input.placeholder = label;
  }
}

void ContactUs::SendContactUsMessage() {
  StartRoutine(SendMessageProcess());
}

void ContactUs::SetSendable(bool sendable) {
  if (Button* button = buttonSendMessage.Get()) button->interactable = sendable;
}

std::string ContactUs::MessageText() const {
  const InputField* input = inputField.Get();
  return input ? input->GetText() : std::string();
}

// Before the first mail there is no countdown to stop, hence the early return. Later the countdown
// is stopped so that it cannot act on the form after the lock was lifted.
void ContactUs::LiftLock() {
  if (!lockEverStarted_) return;
  StopRoutine(waitForSendMessageAgain_);
  waitForResendMessage_ = false;
  SetSendable(true);
}

Routine ContactUs::SendMessageProcess() {
  SetSendable(false);
  if (NetworkManager* network = NetworkManager::Instance.Get()) {
    network->CheckConnection(false, true, network->alertTitle, network->alertContent,
                             CurrentMessageBoxType::OnlyAlert);
    // The instance is looked up on every check, so the wait also ends if the network manager goes
    // away.
    co_await WaitWhile([] {
      NetworkManager* current = NetworkManager::Instance.Get();
      return current && current->currentNetworkState == NetworkState::Checking;
    });
    network = NetworkManager::Instance.Get();
    if (network && network->currentNetworkState == NetworkState::Disconnected) {
      SetSendable(true);
      co_return;
    }
  }
  if (waitForResendMessage_) {
    ShowAlert(kCheckTitle, kTooSoon);
    SetSendable(true);
    co_return;
  }
  // Read after the connection check, so the mail carries the text as it is now and not as it was
  // at the press.
  const std::string message = MessageText();
  // Characters, not bytes: "¿Qué tal?" is nine.
  if (Utf8Length(message) < kMinimumCharacters) {
    ShowAlert(kCheckTitle, kTooShort);
    SetSendable(true);
    co_return;
  }
  ServiceManager* service = ServiceManager::Instance.Get();
  if (!service) {
    Log::Warning("Need ServiceManager in the Scene");
    ShowAlert(messageFailTitle, messageFail);
    SetSendable(true);
    co_return;
  }
  if (mailTo.empty()) Log::Error("The contact form has no mailbox: set support.mailbox");
  ServiceAnswer sent = co_await service->HtmlMail(mailTo, mailTitle, ContactMailBody(message));
  if (!sent.ok) {
    ShowAlert(messageFailTitle, messageFail);
    SetSendable(true);
    co_return;
  }
  ShowAlert(messageSuccessTitle, messageSuccess);
  // An earlier countdown must not keep running beside the new one, or it would end the new lock
  // too soon.
  StopRoutine(waitForSendMessageAgain_);
  lockEverStarted_ = true;
  waitForSendMessageAgain_ = StartRoutine(WaitForSendMessageAgain());
}

Routine ContactUs::WaitForSendMessageAgain() {
  // The flag keeps the lock even if SendContactUsMessage is called by something other than the
  // disabled button.
  waitForResendMessage_ = true;
  SetSendable(false);
  if (InputField* input = inputField.Get()) input->SetText("");
  co_await WaitForSeconds(kLockSeconds);
  waitForResendMessage_ = false;
  SetSendable(true);
}

}  // namespace pelko
