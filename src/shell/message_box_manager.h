#pragma once
// The app's one modal message box: an alert with one button, a yes/no question, a question
// that asks for a value (text, number, password or a choice from a list) or an amount with
// plus and minus buttons. The answer arrives through OnTwoOptionsMessageCallback and the
// state field, which callers may also poll while it is Waiting.
//
//   box->OnTwoOptionsMessageCallback.Add(this, &Shop::OnAnswer);  // remove it first thing
//   box->ShowConfirmCancelMessage("Alerta", "¿Borrar la foto?");
//   void Shop::OnAnswer(bool isYes) {
//     MessageBoxManager::Instance->OnTwoOptionsMessageCallback.Remove(this, &Shop::OnAnswer);
//     ...
//   }

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/math.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Label;
class InputField;
class Dropdown;
class EventSystem;

enum class CurrentMessageBoxState { Off = 0, Waiting = 1, Yes = 2, No = 3 };
BOOST_DESCRIBE_ENUM(CurrentMessageBoxState, Off, Waiting, Yes, No)

enum class CurrentMessageBoxType {
  OnlyAlert = 0,
  SelectOption = 1,
  RequestValue = 2,
  RequestAmount = 3
};
BOOST_DESCRIBE_ENUM(CurrentMessageBoxType, OnlyAlert, SelectOption, RequestValue, RequestAmount)

enum class CurrentMessageBoxValueType { String = 0, Int = 1, Float = 2, Password = 3, Options = 4 };
BOOST_DESCRIBE_ENUM(CurrentMessageBoxValueType, String, Int, Float, Password, Options)

using TwoOptionsMessageCallback = CallbackList<bool>;

class MessageBoxManager : public Manager<MessageBoxManager> {
 public:
  CurrentMessageBoxState currentMessageBoxState = CurrentMessageBoxState::Off;
  CurrentMessageBoxType currentMessageBoxType = CurrentMessageBoxType::OnlyAlert;
  CurrentMessageBoxValueType currentMessageBoxValueType = CurrentMessageBoxValueType::String;
  Ref<GameObject> messageBox;
  Ref<GameObject> contentView;
  Ref<Label> title;
  Ref<Label> alertContent;
  Ref<GameObject> dataContainer;
  Ref<InputField> requestedValueInputField;
  Ref<Dropdown> requestedValueDropdown;
  std::string requestedValue;
  int requestedOption = 0;
  std::vector<std::string> options;
  int optionSelected = 0;
  Ref<GameObject> yesButton;
  Ref<GameObject> noButton;
  Ref<GameObject> amountContainer;
  int amountRequested = 0;
  Ref<InputField> amountInputField;
  int maxAmount = 0;  // 0 or less: no upper limit
  Ref<EventSystem> currentEventSystem;
  bool eventSystemIsDisabled = false;
  TwoOptionsMessageCallback OnTwoOptionsMessageCallback;

  void ShowAlertMessage(const std::string& titleText, const std::string& content);
  void ShowConfirmCancelMessage(const std::string& titleText, const std::string& content);
  void OpenMessageBox(const std::string& titleText, const std::string& content);
  void OpenMessageBox(const std::string& titleText, const std::string& content,
                      CurrentMessageBoxType type, CurrentMessageBoxValueType valueType,
                      std::vector<std::string> optionList, int selected, int maximum);
  // For the box just opened: the yes button reads `caption` in the colour of a
  // destructive act (a delete). The next open gives the button back its own look.
  void MarkYesAsDestructive(const std::string& caption);
  void AddReduceAmount(int value);
  void YesButton();
  void NoButton();
  void DisableEventSystemIfNeeded();
  Routine EnableEventSystemIfNeeded();

 protected:
  void Start() override;

 private:
  void Open(const std::string& titleText, const std::string& content);
  void MessageBoxProcess();
  void ClearInput();
  void RestoreYesLook();

  // The yes button's caption and colour as the scene made them, taken at the first open.
  struct YesLook {
    std::string caption;
    Color color;
  };
  std::optional<YesLook> yesLook_;

 public:
  BOOST_DESCRIBE_CLASS(MessageBoxManager, (),
                       (dontDestroyOnLoad, messageBox, contentView, title, alertContent,
                        dataContainer, requestedValueInputField, requestedValueDropdown, options,
                        optionSelected, yesButton, noButton, amountContainer, amountInputField,
                        maxAmount, ShowAlertMessage, ShowConfirmCancelMessage, AddReduceAmount,
                        YesButton, NoButton),
                       (), ())
};

// An alert in the message box when there is one; otherwise the developer warning "Need
// MessageBoxManager in the Scene" in the platform log.
void ShowAlert(const std::string& title, const std::string& text);

}  // namespace pelko
