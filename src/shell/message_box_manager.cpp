/*
 * Runs one shared dialog for alerts, confirmations, value requests and amount requests. An opening
 * call goes through Open for the state, texts and back key, then stores its type and data, and
 * lastly runs MessageBoxProcess, which shows the parts that type needs. The answer leaves through
 * YesButton or NoButton: they set the state, invoke the callback with true or false, and hide the
 * panel. If the box had to switch the event system on, answering switches it off again.
 */
#include "shell/message_box_manager.h"

#include "platform/engine/log.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "shell/dialog_back_stack.h"

namespace pelko {

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* each = object.Get()) each->SetActive(shown);
}
template <typename T>
void ShowComponentObject(const Ref<T>& component, bool shown) {
  if (T* each = component.Get()) each->gameObject().SetActive(shown);
}

// Kinds without a case of their own, String among them, accept ordinary text.
InputField::ContentType ContentKindFor(CurrentMessageBoxValueType valueType) {
  switch (valueType) {
    case CurrentMessageBoxValueType::Int:
      return InputField::ContentType::IntegerNumber;
    case CurrentMessageBoxValueType::Float:
      return InputField::ContentType::DecimalNumber;
    case CurrentMessageBoxValueType::Password:
      return InputField::ContentType::Password;
    default:
      return InputField::ContentType::Standard;
  }
}
}  // namespace

void MessageBoxManager::Start() {
  // Found now, while the interface's input is on, so that a box opened during a section
  // change (input off) can still switch it on.
  if (!currentEventSystem) currentEventSystem = EventSystem::Current();
  currentMessageBoxState = CurrentMessageBoxState::Off;
  Show(messageBox, false);
}

namespace {
constexpr Color kDestructiveColor{0.80f, 0.16f, 0.13f, 1};

// The true argument is there to find a label on an inactive button as well.
Label* CaptionOf(GameObject* button) {
  return button ? button->GetComponentInChildren<Label>(true) : nullptr;
}
Image* BackgroundOf(GameObject* button) {
  return button ? button->GetComponent<Image>() : nullptr;
}
}  // namespace

// The first call records the button's caption and colour as the scene set them; later calls put
// them back. Open runs this each time, so a destructive look lasts for one box only.
void MessageBoxManager::RestoreYesLook() {
  GameObject* button = yesButton.Get();
  if (!button) return;
  Label* caption = CaptionOf(button);
  Image* background = BackgroundOf(button);
  if (!yesLook_) {
    yesLook_ = YesLook{caption ? caption->GetText() : std::string(),
                       background ? background->color : Color{1, 1, 1, 1}};
    return;
  }
  if (caption) caption->SetText(yesLook_->caption);
  if (background) background->color = yesLook_->color;
}

// Call this after the box is opened: opening restores the normal look and would undo it. Called
// before the first opening, it would also make the red look the one recorded as normal.
void MessageBoxManager::MarkYesAsDestructive(const std::string& caption) {
  GameObject* button = yesButton.Get();
  if (Label* label = CaptionOf(button)) label->SetText(caption);
  if (Image* background = BackgroundOf(button)) background->color = kDestructiveColor;
}

void MessageBoxManager::Open(const std::string& titleText, const std::string& content) {
  RestoreYesLook();
  currentMessageBoxState = CurrentMessageBoxState::Waiting;
  Show(messageBox, true);
  if (GameObject* panel = messageBox.Get()) {
    // The back key answers as the box's way out does: an alert's only button, else "no".
    DialogBackStack::Opened(*panel, [self = Ref<MessageBoxManager>(this)] {
      // The handler outlives this call, so it holds the manager weakly and acts only while an
      // answer is still awaited. The type is read when the key is pressed, which is why callers
      // may set it after Open.
      MessageBoxManager* box = self.Get();
      if (!box || box->currentMessageBoxState != CurrentMessageBoxState::Waiting) return;
      if (box->currentMessageBoxType == CurrentMessageBoxType::OnlyAlert) {
        box->YesButton();
      } else {
        box->NoButton();
      }
    });
  }
  if (Label* label = title.Get()) label->SetText(titleText);
  if (Label* label = alertContent.Get()) label->SetText(content);
}

// Unlike OpenMessageBox, this leaves the stored options, value type, requested value and maximum
// from an earlier box untouched.
void MessageBoxManager::ShowAlertMessage(const std::string& titleText, const std::string& content) {
  Open(titleText, content);
  currentMessageBoxType = CurrentMessageBoxType::OnlyAlert;
  MessageBoxProcess();
}

void MessageBoxManager::ShowConfirmCancelMessage(const std::string& titleText,
                                                 const std::string& content) {
  Open(titleText, content);
  currentMessageBoxType = CurrentMessageBoxType::SelectOption;
  MessageBoxProcess();
}

// Clears both the visible field and the stored answer, so text from an earlier request cannot show
// up in the next one.
void MessageBoxManager::ClearInput() {
  if (InputField* input = requestedValueInputField.Get()) input->SetText("");
  requestedValue.clear();
}

void MessageBoxManager::OpenMessageBox(const std::string& titleText, const std::string& content) {
  Open(titleText, content);
  currentMessageBoxType = CurrentMessageBoxType::OnlyAlert;
  options.clear();
  currentMessageBoxValueType = CurrentMessageBoxValueType::String;
  optionSelected = 0;
  ClearInput();
  // Zero means no upper limit in AddReduceAmount.
  maxAmount = 0;
  MessageBoxProcess();
}

void MessageBoxManager::OpenMessageBox(const std::string& titleText, const std::string& content,
                                       CurrentMessageBoxType type,
                                       CurrentMessageBoxValueType valueType,
                                       std::vector<std::string> optionList, int selected,
                                       int maximum) {
  Open(titleText, content);
  currentMessageBoxType = type;
  currentMessageBoxValueType = valueType;
  options = std::move(optionList);
  optionSelected = selected;
  maxAmount = maximum;
  ClearInput();
  MessageBoxProcess();
}

// Hides every optional part first and then shows those of the current type, so nothing from the
// previous box remains. The type, value type, options and selection must be set before this runs.
void MessageBoxManager::MessageBoxProcess() {
  if (gameObject().activeInHierarchy()) StartRoutine(EnableEventSystemIfNeeded());
  Show(contentView, false);
  Show(dataContainer, false);
  Show(amountContainer, false);
  ShowComponentObject(requestedValueInputField, false);
  ShowComponentObject(requestedValueDropdown, false);

  switch (currentMessageBoxType) {
    case CurrentMessageBoxType::OnlyAlert:
      Show(contentView, true);
      Show(noButton, false);
      break;
    case CurrentMessageBoxType::SelectOption:
      Show(contentView, true);
      Show(noButton, true);
      break;
    case CurrentMessageBoxType::RequestValue:
      Show(noButton, true);
      Show(dataContainer, true);
      if (currentMessageBoxValueType == CurrentMessageBoxValueType::Options) {
        if (Dropdown* dropdown = requestedValueDropdown.Get()) {
          dropdown->gameObject().SetActive(true);
          dropdown->ClearOptions();
          dropdown->AddOptions(options);
          // A selection outside the list (a caller's fault) falls back to the first entry.
          const bool inRange =
              optionSelected >= 0 && static_cast<std::size_t>(optionSelected) < options.size();
          // With three options, a selection of 2 is kept, while 3 or -1 becomes 0.
          const int shown = inRange ? optionSelected : 0;
          dropdown->SetValueWithoutNotify(shown);
          // An empty list has no entry to index, so the caption is then left alone.
          if (Label* caption = dropdown->captionText.Get(); caption && !options.empty()) {
            caption->SetText(options[static_cast<std::size_t>(shown)]);
          }
        }
      } else if (InputField* input = requestedValueInputField.Get()) {
        input->contentType = ContentKindFor(currentMessageBoxValueType);
        input->gameObject().SetActive(true);
      }
      break;
    case CurrentMessageBoxType::RequestAmount:
      Show(amountContainer, true);
      // The stored amount and the field's text are set together, so the first step counts from the
      // 1 on screen.
      amountRequested = 1;
      if (InputField* input = amountInputField.Get()) input->SetText("1");
      break;
  }
}

// Adds a signed step and holds the result between 0 and maxAmount, if there is one. With a maximum
// of 5, 4 plus 3 gives 7 and is cut to 5; 1 minus 3 gives -2 and is raised to 0.
void MessageBoxManager::AddReduceAmount(int value) {
  int amount = amountRequested + value;
  if (amount <= 0) amount = 0;
  if (maxAmount > 0 && amount > maxAmount) amount = maxAmount;
  amountRequested = amount;
  if (InputField* input = amountInputField.Get()) input->SetText(std::to_string(amount));
}

// The typed text, the chosen option and the state are stored before the callback is invoked, so
// listeners can read the answer from the manager.
void MessageBoxManager::YesButton() {
  if (InputField* input = requestedValueInputField.Get()) requestedValue = input->text;
  if (Dropdown* dropdown = requestedValueDropdown.Get()) requestedOption = dropdown->value;
  currentMessageBoxState = CurrentMessageBoxState::Yes;
  OnTwoOptionsMessageCallback.Invoke(true);
  Show(messageBox, false);
  DisableEventSystemIfNeeded();
}

void MessageBoxManager::NoButton() {
  // Leaves requestedValue and requestedOption as they were; listeners learn of the refusal from
  // the state or the false argument.
  currentMessageBoxState = CurrentMessageBoxState::No;
  OnTwoOptionsMessageCallback.Invoke(false);
  Show(messageBox, false);
  DisableEventSystemIfNeeded();
}

Routine MessageBoxManager::EnableEventSystemIfNeeded() {
  co_await WaitForSeconds(0.5f);
  // Looks once per frame until an event system exists, so the reference is filled when it is used
  // below.
  while (!currentEventSystem) {
    currentEventSystem = EventSystem::Current();
    if (!currentEventSystem) co_await NextFrame();
  }
  GameObject& events = currentEventSystem->gameObject();
  // An event system that is already on is not marked as switched on by the box, so closing will
  // not turn it off.
  if (events.activeSelf()) co_return;
  eventSystemIsDisabled = true;
  events.SetActive(true);
  co_await NextFrame();
}

void MessageBoxManager::DisableEventSystemIfNeeded() {
  if (!eventSystemIsDisabled) return;
  // The flag is cleared so that one switch-on is undone once; a later answer leaves the input
  // alone unless a box enabled it again.
  eventSystemIsDisabled = false;
  if (EventSystem* events = currentEventSystem.Get()) events->gameObject().SetActive(false);
}

// Lets callers raise an alert without checking for a manager: if there is none, the text is not
// shown and a warning is logged.
void ShowAlert(const std::string& title, const std::string& text) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(title, text);
  } else {
    Log::Warning("Need MessageBoxManager in the Scene");
  }
}

}  // namespace pelko
