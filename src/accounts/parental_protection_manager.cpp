/*
 * Guards an action behind a small test: the prompt spells out some numbers in words, and they must
 * be picked in that order. RequestCaptcha opens the panel, stores what to unlock, clears the last
 * round, draws new numbers and builds one control per entry. Clicks and keys both end in
 * SelectNumber, which keeps the ordered pick list that ResolveCaptcha compares with the draw. Draw
 * and picks hold positions in parentalNumbers, not the digits shown, so that list must not change
 * while the gate is open. The request trigger at the end connects a button to the gate.
 */
#include "accounts/parental_protection_manager.h"

#include <algorithm>
#include <utility>

#include "accounts/current_image_sharer.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "shell/dialog_back_stack.h"
#include "shell/message_box_manager.h"

namespace pelko {

// Seeded from the random device, so the draws differ from one run to the next.
ParentalProtectionManager::ParentalProtectionManager() : random_(std::random_device{}()) {}

void ParentalProtectionManager::Start() {
  if (!MessageBoxManager::Instance) Log::Error("MessageBoxManager is not in the Scene :'(");
  // Taken before any prompt is shown, because GenerateCaptcha builds each prompt on this text;
  // reading the label later would pile new numbers onto old ones.
  if (captchaText) captchaDefaultText_ = captchaText->GetText();
}

void ParentalProtectionManager::Update() {
  // Keys count only while the panel is visible, so typing elsewhere in the app does not alter the
  // picks.
  if (uiCaptcha && uiCaptcha->activeInHierarchy()) AnswerKeys();
}

void ParentalProtectionManager::AnswerKeys() {
  const EventSystem* events = EventSystem::Current();
  const GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  const auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
  if (field && field->isFocused()) return;  // the keys are that field's
  for (const char typed : Input::inputString()) {
    if (typed >= '0' && typed <= '9') PickByDigit(typed);
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) TakeBackLastPick();
  // Return on a widget reached with Tab is that widget's.
  const bool keyboardWidget = events && events->keyboardSelection();
  if (Input::GetKeyDown(KeyCode::Return) && !keyboardWidget) ResolveCaptcha();
}

// Looks for the entry whose number equals the digit, not for the position: key 7 picks the entry
// with number 7 wherever it stands. The first match ends the search. The bound on both lists
// covers the case where no controls were built.
void ParentalProtectionManager::PickByDigit(char digit) {
  const std::int32_t wanted = digit - '0';
  for (std::size_t i = 0; i < parentalNumbers.size() && i < parentalNumbersCreatedList_.size();
       ++i) {
    if (parentalNumbers[i].number != wanted) continue;
    GameObject* control = parentalNumbersCreatedList_[i].Get();
    if (!control) return;
    if (auto* toggle = control->GetComponent<Toggle>()) {
      // A locked toggle must ignore the keyboard too; otherwise a digit key could go past the
      // limit set by LockUnpickedToggles.
      if (toggle->IsInteractable()) toggle->SetIsOn(!toggle->isOn);
    } else if (auto* button = control->GetComponent<Button>()) {
      button->Press();
    }
    return;
  }
}

void ParentalProtectionManager::TakeBackLastPick() {
  if (securityNumberSelected.empty()) return;
  const auto last = static_cast<std::size_t>(securityNumberSelected.back());
  GameObject* control =
      last < parentalNumbersCreatedList_.size() ? parentalNumbersCreatedList_[last].Get() : nullptr;
  // A toggle is only switched off here; taking the entry out of the list is left to the listener
  // AddNumbers attached, so the pick is not removed twice.
  if (auto* toggle = control ? control->GetComponent<Toggle>() : nullptr) {
    toggle->SetIsOn(false);
  } else {
    SelectNumber(static_cast<std::int32_t>(last), nullptr);  // a second press takes it back
  }
}

// Writes each control's place in the pick order, counted from 1. With picks {4, 1}, control 4
// shows "1", control 1 shows "2" and the others go blank. Controls without an "Order" label are
// passed over.
void ParentalProtectionManager::ShowPickOrder() {
  for (std::size_t i = 0; i < parentalNumbersCreatedList_.size(); ++i) {
    GameObject* control = parentalNumbersCreatedList_[i].Get();
    GameObject* orderObject = control ? control->Find("Order") : nullptr;
    auto* order = orderObject ? orderObject->GetComponent<Label>() : nullptr;
    if (!order) continue;
    const auto picked = std::find(securityNumberSelected.begin(), securityNumberSelected.end(),
                                  static_cast<std::int32_t>(i));
    order->SetText(picked == securityNumberSelected.end()
                       ? std::string()
                       : std::to_string(picked - securityNumberSelected.begin() + 1));
  }
}

// Drops a half-finished round, so old picks do not survive until the manager is enabled again.
void ParentalProtectionManager::OnDisable() {
  Reset();
}

Status ParentalProtectionManager::CheckConfiguration() const {
  if (maxSecurityNumberRequest < 1) {
    return Fail("parental gate: maxSecurityNumberRequest must be at least 1, it is " +
                std::to_string(maxSecurityNumberRequest));
  }
  // One more than requested, as the last entry is never drawn: asking for 3 numbers needs 4
  // entries. GenerateCaptcha relies on this to find enough different numbers.
  const std::size_t needed = static_cast<std::size_t>(maxSecurityNumberRequest) + 1;
  if (parentalNumbers.size() < needed) {
    return Fail("parental gate: parentalNumbers needs at least " + std::to_string(needed) +
                " entries (the last one is never drawn), it has " +
                std::to_string(parentalNumbers.size()));
  }
  return Ok();
}

void ParentalProtectionManager::RequestCaptcha(GameObject* enableObject,
                                               GatePassedAction onPassed) {
  // Checked before the panel is shown, so a wrong setup leaves the gate closed instead of opening
  // an empty one.
  if (Status valid = CheckConfiguration(); !valid) {
    Log::Error("{}", valid.error());
    return;
  }
  if (GameObject* panel = uiCaptcha.Get()) {
    panel->SetActive(true);
    // The back key closes the gate as its close button does.
    DialogBackStack::Opened(*panel, [self = Ref<ParentalProtectionManager>(this)] {
      if (ParentalProtectionManager* gate = self.Get()) gate->CloseButton();
    });
  }
  enableObjectRequested = enableObject;
  onPassed_ = std::move(onPassed);
  // Reset has to come first, because GenerateCaptcha appends to captchaNumbersGenerated and skips
  // positions already in it. AddNumbers then makes fresh controls with nothing picked.
  Reset();
  GenerateCaptcha();
  AddNumbers();
}

// Clears the draw and the picks only; the prompt, the requested object and the stored action stay
// as they are.
void ParentalProtectionManager::Reset() {
  securityNumberUsed = 0;
  if (numberSelectedText) numberSelectedText->SetText("");
  captchaNumbersGenerated.clear();
  securityNumberSelected.clear();
}

void ParentalProtectionManager::SetPrompt(const std::string& text) {
  if (captchaText) captchaText->SetText(text);
}

void ParentalProtectionManager::GenerateCaptcha() {
  if (Status valid = CheckConfiguration(); !valid) {
    Log::Error("{}", valid.error());
    return;
  }
  if (numberSelectedText) numberSelectedText->SetText("");
  std::string prompt = captchaDefaultText_;
  // Both ends of the distribution are included, so with 10 entries it yields 0 to 8 and position 9
  // is left out.
  const int lastDrawable = static_cast<int>(parentalNumbers.size()) - 2;
  std::uniform_int_distribution<int> draw(0, lastDrawable);
  for (int i = 0; i < maxSecurityNumberRequest; ++i) {
    int index = draw(random_);
    // Redraws until the position is new, so no number is asked for twice. This ends because
    // CheckConfiguration guarantees at least as many drawable entries as numbers requested,
    // provided the list was empty at the start.
    while (std::find(captchaNumbersGenerated.begin(), captchaNumbersGenerated.end(), index) !=
           captchaNumbersGenerated.end()) {
      index = draw(random_);
    }
    captchaNumbersGenerated.push_back(index);
    // Entries with the texts "dos" and "cinco" add " dos, cinco" to the default text.
    prompt += (i == 0 ? " " : ", ") + parentalNumbers[static_cast<std::size_t>(index)].text;
  }
  SetPrompt(prompt);
}

void ParentalProtectionManager::AddNumbers() {
  if (!numbersContainer) {
    Log::Error("parental gate: numbersContainer is not set");
    return;
  }
  for (const auto& child : numbersContainer->children()) Destroy(*child);
  // Must be empty before the loop, so that control i again belongs to parentalNumbers[i]; the key
  // handling, order labels and locking depend on that match.
  parentalNumbersCreatedList_.clear();
  const bool toggles =
      currentCaptchaNumberSelectedFeedback == CaptchaNumberSelectedFeedback::Toggle;
  GameObject* prototype =
      toggles ? parentalNumberToggleTemplate.Get() : parentalNumberButtonTemplate.Get();
  if (!prototype) {
    Log::Error("parental gate: the number template for {} mode is not set",
               toggles ? "Toggle" : "Text");
    return;
  }
  for (std::size_t i = 0; i < parentalNumbers.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    GameObject& control = Instantiate(*prototype, numbersContainer.Get(), true);
    control.SetActive(true);
    control.transform().localScale = Vec3::One();
    const std::string shown = std::to_string(parentalNumbers[i].number);
    if (toggles) {
      if (GameObject* labelObject = control.Find("Label")) {
        if (auto* label = labelObject->GetComponent<Label>()) label->SetText(shown);
      }
      if (auto* toggle = control.GetComponent<Toggle>()) {
        // The index is captured by value, so each control keeps its own position after the loop
        // moves on. The toggle is passed along because SelectNumber reads its new state from it.
        toggle->onValueChanged.AddListener(
            [this, index, toggle](bool) { SelectNumber(index, toggle); });
      }
    } else {
      if (control.ChildCount() > 0) {
        if (auto* label = control.Child(0).GetComponent<Label>()) label->SetText(shown);
      }
      if (auto* button = control.GetComponent<Button>()) {
        button->onClick.AddListener([this, index] { SelectNumber(index, nullptr); });
      }
    }
    parentalNumbersCreatedList_.emplace_back(&control);
  }
}

// Adds or removes one position and then refreshes the display. A toggle says by its own state
// which of the two is meant; for a button it depends on whether the position is already in the
// list. Erasing keeps the order of the rest: {4, 1, 6} without 1 becomes {4, 6}.
void ParentalProtectionManager::SelectNumber(std::int32_t index, Toggle* toggle) {
  auto picked = std::find(securityNumberSelected.begin(), securityNumberSelected.end(), index);
  // A plain number button has no on/off state: a press picks the number, a second press
  // on a picked number takes the pick back.
  const bool pick = toggle ? toggle->isOn : picked == securityNumberSelected.end();
  if (pick) {
    // Only buttons need this stop, since toggles are held to the limit by being locked. It comes
    // before any change, so an extra press has no effect.
    if (!toggle && securityNumberUsed >= maxSecurityNumberRequest) return;
    securityNumberSelected.push_back(index);
  } else if (picked != securityNumberSelected.end()) {
    securityNumberSelected.erase(picked);
  }
  securityNumberUsed = static_cast<std::int32_t>(securityNumberSelected.size());
  if (toggle) {
    LockUnpickedToggles();
    ShowPickOrder();
  } else {
    ShowPickedNumbers();
  }
}

void ParentalProtectionManager::LockUnpickedToggles() {
  const bool full = securityNumberUsed >= maxSecurityNumberRequest;
  for (std::size_t i = 0; i < parentalNumbersCreatedList_.size(); ++i) {
    GameObject* control = parentalNumbersCreatedList_[i].Get();
    Toggle* toggle = control ? control->GetComponent<Toggle>() : nullptr;
    if (!toggle) continue;
    const bool isPicked = std::find(securityNumberSelected.begin(), securityNumberSelected.end(),
                                    static_cast<std::int32_t>(i)) != securityNumberSelected.end();
    // At the limit only the picked toggles stay usable, so the reader can still undo one; undoing
    // it opens the others again.
    toggle->interactable = !full || isPicked;
  }
}

// Translates positions into the digits on the controls: entries numbered 3 and 7, picked in that
// order, show as "3-7".
void ParentalProtectionManager::ShowPickedNumbers() {
  if (!numberSelectedText) return;
  std::string shown;
  for (std::int32_t index : securityNumberSelected) {
    if (!shown.empty()) shown += "-";
    shown += std::to_string(parentalNumbers[static_cast<std::size_t>(index)].number);
  }
  numberSelectedText->SetText(shown);
}

void ParentalProtectionManager::ResolveCaptcha() {
  // Too few picks do nothing, so pressing Return early does not cost the reader the round.
  if (securityNumberUsed < maxSecurityNumberRequest) return;
  // Order counts: for a draw of {2, 5}, the picks {5, 2} fail although the numbers are the same.
  const bool right = securityNumberSelected.size() == captchaNumbersGenerated.size() &&
                     std::equal(securityNumberSelected.begin(), securityNumberSelected.end(),
                                captchaNumbersGenerated.begin());
  if (right) {
    OnCaptchaCallback.Invoke(true);
    if (enableObjectRequested) enableObjectRequested->SetActive(true);
    // Taken out first: the action may open the gate again with an action of its own.
    if (GatePassedAction action = std::exchange(onPassed_, {})) action();
    SetPrompt(captchaDefaultText_);
    if (uiCaptcha) uiCaptcha->SetActive(false);
    return;
  }
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage("Captcha", captchaFailMessage);
  }
  SetPrompt(captchaDefaultText_);
  // A wrong answer starts a new round with different controls and a new draw for the same request.
  // The action is moved into the by-value parameter first, and RequestCaptcha then stores it back.
  RequestCaptcha(enableObjectRequested.Get(), std::move(onPassed_));
}

void ParentalProtectionManager::CloseButton() {
  // Forgets the action, so closing the gate without passing it cannot leave a share waiting for a
  // later answer.
  onPassed_ = {};
  SetPrompt(captchaDefaultText_);
  OnCaptchaCallback.Invoke(false);
  if (uiCaptcha) uiCaptcha->SetActive(false);
}

void ParentalProtectionRequestTrigger::Awake() {
  // A button set in the scene is kept; otherwise the one on the same object is used. This runs in
  // Awake so that Start finds it when adding the listener.
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
}

void ParentalProtectionRequestTrigger::Start() {
  if (thisButton)
    thisButton->onClick.AddListener(this, &ParentalProtectionRequestTrigger::RequestCaptcha);
}

// Either an object to enable or the slideshow share is enough to make the trigger useful.
bool ParentalProtectionRequestTrigger::HasNothingToProtect() const {
  return !enableObjectRequested && !shareSlideshowImage;
}

// Hides the trigger's own object when passing the gate would have no effect.
void ParentalProtectionRequestTrigger::LateUpdate() {
  if (HasNothingToProtect()) gameObject().SetActive(false);
}

void ParentalProtectionRequestTrigger::RequestCaptcha() {
  if (HasNothingToProtect()) return;
  ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get();
  if (!gate) {
    Log::Error("Need ParentalProtectionManager in the Scene");
    return;
  }
  gate->RequestCaptcha(enableObjectRequested.Get(), ShareAction());
}

// Returns an empty action when no share is wanted, which ResolveCaptcha skips. Otherwise the
// reference is copied into the action and resolved only once the gate is passed, so a slideshow
// that is gone by then ends in a warning.
GatePassedAction ParentalProtectionRequestTrigger::ShareAction() const {
  if (!shareSlideshowImage) return {};
  return [slideshow = currentSlideshow] {
    // The reference is to a general behaviour, so the cast finds out at run time whether it can
    // share; null and unsuitable objects both give null.
    auto* sharer = dynamic_cast<CurrentImageSharer*>(slideshow.Get());
    if (!sharer) {
      Log::Warning("parental gate: an image share was asked for without a slideshow");
      return;
    }
    sharer->ShareCurrentImage();
  };
}

}  // namespace pelko
