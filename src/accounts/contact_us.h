#pragma once
// The contact form: one multi-line input and a send button. A send checks that the device
// is online (when a network manager is in the scene), that nobody sent from here less than
// a minute ago and that the message has at least 25 characters, then mails it to the
// support mailbox (setting support.mailbox) through the service runner and says in Spanish
// whether it went out. A sent form is cleared and locked for one minute; showing or hiding
// the form lifts the lock at once.
//
//   {"include": "shell/contact_form.json", "name": "Escribenos"}   // a ready-made form
//
// Without scene references the form takes the first input field under its own object (with
// its "Text" and "Placeholder" labels) and the first button, whose click it listens to,
// so the same piece can be included anywhere.
//
// The reader's text is escaped before it goes into the HTML body (line breaks become
// <br>), so what she typed reaches support as she wrote it and cannot add markup. A failed
// mail keeps the text in the input for another try.
//
// Ownership: the input and the button are scene objects the form refers to; the runner,
// the network manager and the message box are reached through their Instance.

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace pelko {

class Button;
class InputField;

// The HTML body of a contact mail for the reader's `message`.
[[nodiscard]] std::string ContactMailBody(std::string_view message);

class ContactUs : public Behaviour {
 public:
  static constexpr std::size_t kMinimumCharacters = 25;
  static constexpr float kLockSeconds = 60;

  Ref<InputField> inputField;
  Ref<Button> buttonSendMessage;
  std::string mailTo;  // empty: the setting support.mailbox
  std::string mailTitle = "Pelko Virtual: Contact Us";
  std::string messageSuccessTitle = "Mensaje";
  std::string messageSuccess = "MENSAJE ENVIADO CON ÉXITO";
  std::string messageFailTitle = "Mensaje";
  std::string messageFail = "FALLÓ EL ENVÍO \n Comprueba que estés conectado a internet";

  void SendContactUsMessage();
  [[nodiscard]] bool waitingToSendAgain() const { return waitForResendMessage_; }

  BOOST_DESCRIBE_CLASS(ContactUs, (),
                       (inputField, buttonSendMessage, mailTo, mailTitle, messageSuccessTitle,
                        messageSuccess, messageFailTitle, messageFail, SendContactUsMessage),
                       (), ())

 protected:
  void Awake() override;
  void OnEnable() override { LiftLock(); }
  void OnDisable() override { LiftLock(); }

 private:
  Routine SendMessageProcess();
  Routine WaitForSendMessageAgain();
  void LiftLock();
  static void WireOwnLabels(InputField& input);
  void SetSendable(bool sendable);
  [[nodiscard]] std::string MessageText() const;

  RoutineHandle waitForSendMessageAgain_;
  bool lockEverStarted_ = false;
  bool waitForResendMessage_ = false;
};

}  // namespace pelko
