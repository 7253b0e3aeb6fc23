#pragma once
// The parental gate: a number puzzle in front of everything that leaves the app (external
// links, store pages, sharing a photo). The prompt names a few numbers by their texts; the
// user taps the matching number toggles in the same order. A right answer shows the
// protected object, runs the action the request came with (a request trigger's is sharing
// its slideshow's current image), and tells every subscriber of OnCaptchaCallback `true`;
// closing tells them `false`. A wrong answer shows an alert and a fresh puzzle, as often as
// needed, and keeps the request's target and action.
//
//   gate->OnCaptchaCallback.Add(this, &AppLike::OnParentalComplete);
//   gate->RequestCaptcha(linksPanel);
//   gate->RequestCaptcha(nullptr, [album] { if (auto* a = album.Get()) a->ShareCurrentImage(); });
//
// From the keyboard the digit keys pick the number shown with that digit (again: take the
// pick back), Backspace takes the last pick back and Return confirms. In Toggle mode a
// control's child named "Order", when it has one, shows the place of its pick (1, 2, 3)
// so the reader sees the order tapped.
//
// The puzzle is drawn from a std::random_device-seeded engine; tests call SeedRandom. The
// last entry of parentalNumbers is never drawn and drawn entries differ, so the gate needs
// at least maxSecurityNumberRequest + 1 numbers: with fewer it refuses to open (logged)
// rather than drawing forever. The manager owns the number controls it creates under
// numbersContainer and rebuilds them for each puzzle.

#include <boost/describe.hpp>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/result.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Button;
class Label;
class Toggle;

// Run once when the gate is passed, after the protected object is shown.
using GatePassedAction = std::function<void()>;

struct ParentalNumber {
  std::int32_t number = 0;
  std::string text;
};
BOOST_DESCRIBE_STRUCT(ParentalNumber, (), (number, text))

enum class CaptchaNumberSelectedFeedback { Text = 0, Toggle = 1 };
BOOST_DESCRIBE_ENUM(CaptchaNumberSelectedFeedback, Text, Toggle)

using CaptchaCallback = CallbackList<bool>;

class ParentalProtectionManager : public Manager<ParentalProtectionManager> {
 public:
  ParentalProtectionManager();

  CaptchaCallback OnCaptchaCallback;
  Ref<GameObject> uiCaptcha;
  std::vector<ParentalNumber> parentalNumbers;
  Ref<Label> captchaText;
  std::vector<std::int32_t> captchaNumbersGenerated;
  std::int32_t maxSecurityNumberRequest = 3;
  std::vector<std::int32_t> securityNumberSelected;
  std::int32_t securityNumberUsed = 0;
  Ref<GameObject> numbersContainer;
  Ref<GameObject> parentalNumberButtonTemplate;
  Ref<GameObject> parentalNumberToggleTemplate;
  Ref<GameObject> enableObjectRequested;
  std::string captchaFailMessage = "The code is not correct, try again.";
  CaptchaNumberSelectedFeedback currentCaptchaNumberSelectedFeedback =
      CaptchaNumberSelectedFeedback::Text;
  Ref<Label> numberSelectedText;

  // Opens the gate for the given target and action (either may be empty). Refused (logged)
  // when the numbers cannot make a puzzle; the gate then stays closed.
  void RequestCaptcha(GameObject* enableObject, GatePassedAction onPassed = {});
  void ResolveCaptcha();
  void CloseButton();
  // A number control changed: `toggle` is the number's toggle, null for a plain button.
  void SelectNumber(std::int32_t index, Toggle* toggle);
  void GenerateCaptcha();
  void AddNumbers();
  void Reset();

  // Whether parentalNumbers and maxSecurityNumberRequest can make a puzzle; the error
  // says how many numbers are needed.
  [[nodiscard]] Status CheckConfiguration() const;
  void SeedRandom(std::uint32_t seed) { random_.seed(seed); }
  [[nodiscard]] const std::string& CaptchaDefaultText() const { return captchaDefaultText_; }
  [[nodiscard]] const std::vector<Ref<GameObject>>& CreatedNumbers() const {
    return parentalNumbersCreatedList_;
  }

  BOOST_DESCRIBE_CLASS(ParentalProtectionManager, (),
                       (dontDestroyOnLoad, uiCaptcha, parentalNumbers, captchaText,
                        maxSecurityNumberRequest, numbersContainer, parentalNumberButtonTemplate,
                        parentalNumberToggleTemplate, enableObjectRequested, captchaFailMessage,
                        currentCaptchaNumberSelectedFeedback, numberSelectedText, ResolveCaptcha,
                        CloseButton, GenerateCaptcha, AddNumbers, Reset),
                       (), ())

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void SetPrompt(const std::string& text);
  void AnswerKeys();
  void PickByDigit(char digit);
  void TakeBackLastPick();
  void ShowPickOrder();
  void ShowPickedNumbers();
  void LockUnpickedToggles();

  std::string captchaDefaultText_;
  GatePassedAction onPassed_;
  std::vector<Ref<GameObject>> parentalNumbersCreatedList_;
  std::mt19937 random_;
};

// Put on a button that must pass the gate: its click opens the gate for this trigger's
// target, and with shareSlideshowImage the passed gate shares the current image of
// currentSlideshow (any behaviour that is a CurrentImageSharer; the scene names the
// component). A trigger with nothing to protect hides itself.
class ParentalProtectionRequestTrigger : public Behaviour {
 public:
  Ref<Button> thisButton;
  Ref<GameObject> enableObjectRequested;
  bool shareSlideshowImage = false;
  Ref<Behaviour> currentSlideshow;

  void RequestCaptcha();

  BOOST_DESCRIBE_CLASS(ParentalProtectionRequestTrigger, (),
                       (thisButton, enableObjectRequested, shareSlideshowImage, currentSlideshow,
                        RequestCaptcha),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] bool HasNothingToProtect() const;
  [[nodiscard]] GatePassedAction ShareAction() const;
};

}  // namespace pelko
