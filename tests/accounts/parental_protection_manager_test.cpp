/*
 * Plays the number gate from request to answer and checks what opens, what subscribers are told
 * and what is forgotten. GateTest builds the scene in code and collects the callback's answers;
 * Drawn gives the positions that solve the puzzle, Pick switches on the toggles at those
 * positions, and ResolveCaptcha judges them. Picks and draws are positions in `parentalNumbers`,
 * not the numbers shown. A wrong answer draws a new puzzle with new controls, so Drawn has to be
 * read again after it.
 */
#include "accounts/parental_protection_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/component_registration.h"
#include "content/o_slideshow.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/native/share_sheet.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "shell/dialog_back_stack.h"
#include "shell/message_box_manager.h"

namespace pelko {
namespace {

// A gate with `count` numbers (10, 20, ...) named "n0", "n1", ... and toggle controls.
struct GateTest : ::testing::Test {
  Engine engine;
  ParentalProtectionManager* gate = nullptr;
  MessageBoxManager* box = nullptr;
  GameObject* panel = nullptr;
  GameObject* protectedPanel = nullptr;
  std::vector<bool> answers;

  explicit GateTest(int count = 10) {
    RegisterAllComponents();
    GameObject& boxRoot = GameObject::Create("MessageBox");
    box = &boxRoot.AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &boxRoot);
    box->title = &GameObject::Create("Title", &boxRoot).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &boxRoot).AddComponent<Label>();

    GameObject& root = GameObject::Create("Gate");
    // Stays inactive until the fields below are set, so that the gate comes to life with its setup
    // complete.
    root.SetActive(false);
    gate = &root.AddComponent<ParentalProtectionManager>();
    // A fixed seed makes the draws the same on each run.
    gate->SeedRandom(7);
    panel = &GameObject::Create("Panel", &root);
    panel->SetActive(false);
    gate->uiCaptcha = panel;
    gate->captchaText = &GameObject::Create("Prompt", panel).AddComponent<Label>();
    // This is the base text: a puzzle appends its names to it, and closing or passing the gate
    // brings it back unchanged.
    gate->captchaText->SetText("Toca:");
    gate->numberSelectedText = &GameObject::Create("Picked", panel).AddComponent<Label>();
    gate->numbersContainer = &GameObject::Create("Numbers", panel);
    GameObject& toggleTemplate = GameObject::Create("NumberToggle", &root);
    toggleTemplate.AddComponent<Toggle>();
    GameObject::Create("Label", &toggleTemplate).AddComponent<Label>();
    toggleTemplate.SetActive(false);
    gate->parentalNumberToggleTemplate = &toggleTemplate;
    GameObject& buttonTemplate = GameObject::Create("NumberButton", &root);
    buttonTemplate.AddComponent<Button>();
    GameObject::Create("Text", &buttonTemplate).AddComponent<Label>();
    buttonTemplate.SetActive(false);
    gate->parentalNumberButtonTemplate = &buttonTemplate;
    // Selects number controls made from the toggle template; the test of plain buttons switches
    // this to Text.
    gate->currentCaptchaNumberSelectedFeedback = CaptchaNumberSelectedFeedback::Toggle;
    for (int i = 0; i < count; ++i) {
      // Position, number and name all differ, so a mix-up shows: position 3 has the number 40 and
      // the name "n3".
      gate->parentalNumbers.push_back({10 * (i + 1), "n" + std::to_string(i)});
    }
    protectedPanel = &GameObject::Create("Links");
    protectedPanel->SetActive(false);
    root.SetActive(true);
    gate->OnCaptchaCallback.Add([this](bool ok) { answers.push_back(ok); });
    engine.Step(1 / 60.f);
  }

  Toggle& NumberToggle(int index) {
    // Works only with toggle feedback, since controls made from the button template have no
    // Toggle.
    return *gate->CreatedNumbers()[static_cast<std::size_t>(index)]->GetComponent<Toggle>();
  }
  // The order of `indexes` is the order of the answer, which the gate compares too.
  void Pick(const std::vector<int>& indexes) {
    for (int index : indexes) NumberToggle(index).SetIsOn(true);
  }
  // Returns a copy, which stays as it was when the gate draws a new puzzle. After a wrong answer
  // the copy is out of date.
  std::vector<int> Drawn() const {
    return {gate->captchaNumbersGenerated.begin(), gate->captchaNumbersGenerated.end()};
  }
};

TEST_F(GateTest, PromptNamesDistinctDrawnEntriesAndNeverTheLastOne) {
  std::set<int> seen;
  // Each request draws again even though the gate is already open, so 200 rounds give 600 draws
  // over nine positions.
  for (int round = 0; round < 200; ++round) {
    gate->RequestCaptcha(protectedPanel);
    const std::vector<int> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u);
    std::string expected = "Toca:";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_GE(drawn[i], 0);
      // With ten entries the drawable positions are 0 to 8; position 9 is on show but never part
      // of the answer.
      EXPECT_LE(drawn[i], 8);
      seen.insert(drawn[i]);
      // For a draw of 4, 1, 7 this builds "Toca: n4, n1, n7", so the prompt must keep the order of
      // the draw.
      expected +=
          (i == 0 ? " " : ", ") + gate->parentalNumbers[static_cast<std::size_t>(drawn[i])].text;
    }
    EXPECT_EQ(gate->captchaText->GetText(), expected);
  }
  EXPECT_EQ(seen.size(), 9u) << "every drawable entry turns up";
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(GateTest, NumberTogglesShowTheirNumbersAndLockOnceEnoughArePicked) {
  gate->RequestCaptcha(protectedPanel);
  ASSERT_EQ(gate->CreatedNumbers().size(), 10u);
  EXPECT_EQ(gate->CreatedNumbers()[3]->Find("Label")->GetComponent<Label>()->GetText(), "40");
  EXPECT_EQ(&gate->CreatedNumbers()[3]->transform().parent()->gameObject(),
            gate->numbersContainer.Get());

  Pick({4, 1, 7});
  EXPECT_EQ(gate->securityNumberSelected, (std::vector<std::int32_t>{4, 1, 7}));
  for (int i = 0; i < 10; ++i) {
    // After three picks the other toggles lock, but the picked ones stay usable, since switching
    // one off is the way to take a pick back.
    EXPECT_EQ(NumberToggle(i).interactable, i == 4 || i == 1 || i == 7) << i;
  }
  // Taking back the middle pick closes the gap, 4, 1, 7 becoming 4, 7, and unlocks all toggles
  // again.
  NumberToggle(1).SetIsOn(false);
  EXPECT_EQ(gate->securityNumberSelected, (std::vector<std::int32_t>{4, 7}));
  EXPECT_EQ(gate->securityNumberUsed, 2);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(NumberToggle(i).interactable) << i;
}

TEST_F(GateTest, RightOrderPassesTellsSubscribersShowsTheTargetAndRunsTheActionOnce) {
  int actions = 0;
  gate->RequestCaptcha(protectedPanel, [&] { ++actions; });
  const std::vector<int> drawn = Drawn();
  Pick({drawn[0], drawn[1]});
  gate->ResolveCaptcha();  // two of three: nothing happens
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(panel->activeSelf());

  Pick({drawn[2]});
  gate->ResolveCaptcha();
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(protectedPanel->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(gate->captchaText->GetText(), "Toca:");

  // The action belongs to one request. It is dropped once it has run, so passing a second time
  // leaves the count at 1.
  gate->RequestCaptcha(protectedPanel);  // the next request brings no action of its own
  Pick(Drawn());
  gate->ResolveCaptcha();
  EXPECT_EQ(actions, 1);
}

TEST_F(GateTest, AWrongAnswerKeepsTheActionAndClosingDropsIt) {
  int actions = 0;
  gate->RequestCaptcha(nullptr, [&] { ++actions; });
  std::vector<int> drawn = Drawn();
  // The right numbers with the first two swapped, so only the order is wrong.
  Pick({drawn[1], drawn[0], drawn[2]});
  gate->ResolveCaptcha();
  EXPECT_EQ(actions, 0);
  // Reads the new puzzle drawn after the failure; `drawn` still holds the old one.
  Pick(Drawn());
  gate->ResolveCaptcha();
  EXPECT_EQ(actions, 1) << "the fresh puzzle still leads to the action";

  gate->RequestCaptcha(nullptr, [&] { ++actions; });
  // Closing must drop the second action. If it stayed, the next request, which has none, would run
  // it on passing and the count would be 2.
  gate->CloseButton();
  gate->RequestCaptcha(nullptr);
  Pick(Drawn());
  gate->ResolveCaptcha();
  EXPECT_EQ(actions, 1) << "a closed gate forgets the action";
}

TEST_F(GateTest, RightNumbersInAnotherOrderFailWithTheAlertAndANewPuzzle) {
  gate->RequestCaptcha(protectedPanel);
  const std::vector<int> drawn = Drawn();
  Pick({drawn[2], drawn[0], drawn[1]});
  gate->ResolveCaptcha();
  // A wrong answer is not reported to subscribers: they hear true on passing and false on closing.
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(protectedPanel->activeSelf());
  EXPECT_EQ(box->title->GetText(), "Captcha");
  EXPECT_EQ(box->alertContent->GetText(), "The code is not correct, try again.");
  EXPECT_TRUE(gate->securityNumberSelected.empty());
  EXPECT_EQ(gate->captchaNumbersGenerated.size(), 3u);
  EXPECT_NE(gate->captchaText->GetText(), "Toca:");
  EXPECT_TRUE(panel->activeSelf());
  // The children are counted after one more step, once the toggles of the failed puzzle have been
  // removed.
  engine.Step(1 / 60.f);
  EXPECT_EQ(gate->numbersContainer->ChildCount(), 10u) << "the old toggles are gone";

  // The fresh puzzle can be passed, with the target remembered.
  Pick(Drawn());
  gate->ResolveCaptcha();
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_TRUE(protectedPanel->activeSelf());
}

TEST_F(GateTest, DigitKeysPickBackspaceTakesBackReturnConfirmsAndTheTilesShowTheOrder) {
  // Added to the template before the request, so that each toggle made from it carries an order
  // label.
  GameObject::Create("Order", gate->parentalNumberToggleTemplate.Get()).AddComponent<Label>();
  for (std::size_t i = 0; i < gate->parentalNumbers.size(); ++i) {
    // Numbers now equal positions, so a typed digit can be compared directly with a drawn index.
    gate->parentalNumbers[i].number = static_cast<std::int32_t>(i);  // digits 0..9
  }
  gate->RequestCaptcha(protectedPanel);
  const std::vector<int> drawn = Drawn();
  auto type = [&](int digit) {
    // The text is fed before the step, in which the gate reads it, and cleared afterwards, so that
    // one digit is not picked again in the next frame.
    InputFeed::AddText(std::to_string(digit));
    engine.Step(1 / 60.f);
    InputFeed::EndFrame();
  };
  auto key = [&](KeyCode code) {
    InputFeed::SetKey(code, true);
    engine.Step(1 / 60.f);
    InputFeed::EndFrame();
    // The release gets a frame of its own, so that a later press counts as a new one.
    InputFeed::SetKey(code, false);
    engine.Step(1 / 60.f);
  };
  auto order = [&](int index) {
    return gate->CreatedNumbers()[static_cast<std::size_t>(index)]
        ->Find("Order")
        ->GetComponent<Label>()
        ->GetText();
  };
  type(drawn[0]);
  type(9);  // the last entry, never drawn
  EXPECT_EQ(gate->securityNumberSelected, (std::vector<std::int32_t>{drawn[0], 9}));
  EXPECT_EQ(order(drawn[0]), "1");
  EXPECT_EQ(order(9), "2");
  key(KeyCode::Backspace);
  EXPECT_EQ(gate->securityNumberSelected, (std::vector<std::int32_t>{drawn[0]}));
  EXPECT_EQ(order(9), "");
  type(drawn[1]);
  type(drawn[2]);
  EXPECT_EQ(order(drawn[2]), "3");
  key(KeyCode::Return);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_FALSE(panel->activeSelf());
  // The input feed is shared state that outlives the fixture, so it is emptied for the next test.
  InputFeed::Reset();
}

TEST_F(GateTest, CloseTellsSubscribersFalseAndShowsNothing) {
  gate->RequestCaptcha(protectedPanel);
  gate->CloseButton();
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_FALSE(protectedPanel->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(gate->captchaText->GetText(), "Toca:");
}

// Open dialogs are answered from the top down: the first back press says Yes to the alert, and
// only the second closes the gate and reports false.
TEST_F(GateTest, TheBackKeyAnswersTheAlertOverTheGateThenClosesTheGate) {
  gate->RequestCaptcha(protectedPanel);
  const std::vector<int> drawn = Drawn();
  Pick({drawn[2], drawn[0], drawn[1]});
  gate->ResolveCaptcha();  // the alert opens over the gate, which draws a new puzzle
  ASSERT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  ASSERT_TRUE(DialogBackStack::TakeBack());
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Yes);
  EXPECT_TRUE(panel->activeSelf()) << "the gate under the alert stays";
  ASSERT_TRUE(DialogBackStack::TakeBack());
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(DialogBackStack::AnyOpen());
}

TEST_F(GateTest, PlainNumberButtonsPickAndUnpickAndShowThePicks) {
  gate->currentCaptchaNumberSelectedFeedback = CaptchaNumberSelectedFeedback::Text;
  gate->RequestCaptcha(protectedPanel);
  auto press = [&](int i) {
    gate->CreatedNumbers()[static_cast<std::size_t>(i)]->GetComponent<Button>()->Press();
  };
  EXPECT_EQ(gate->CreatedNumbers()[5]->Child(0).GetComponent<Label>()->GetText(), "60");
  press(5);
  press(2);
  // The picks are shown as numbers in the order pressed: positions 5 and 2 give 60 and 30.
  EXPECT_EQ(gate->numberSelectedText->GetText(), "60-30");
  press(5);
  EXPECT_EQ(gate->numberSelectedText->GetText(), "30");
  for (int i : Drawn()) {
    // Position 2 is still picked from above, and pressing it again would take it back.
    if (i != 2) press(i);
  }
  press(0);
  press(1);  // never more picks than the puzzle asks for
  EXPECT_EQ(gate->securityNumberUsed, 3);
}

// Three entries are one too few, because the last is never drawn.
struct SmallGateTest : GateTest {
  SmallGateTest() : GateTest(3) {}
};

// Three entries leave two drawable positions, and three different ones can't be drawn from two.
// The gate has to refuse up front and log why; a fourth entry makes exactly three drawable and the
// setup valid.
TEST_F(SmallGateTest, TooFewNumbersRefuseToOpenInsteadOfDrawingForever) {
  Log::Capture log;
  gate->RequestCaptcha(protectedPanel);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(gate->captchaNumbersGenerated.empty());
  EXPECT_TRUE(log.Contains("at least 4 entries"));
  EXPECT_FALSE(gate->CheckConfiguration().ok());
  gate->parentalNumbers.push_back({99, "extra"});
  EXPECT_TRUE(gate->CheckConfiguration().ok());
}

TEST(ParentalProtectionRequestTrigger, OpensTheGateForItsTargetOrHidesWhenItHasNone) {
  Engine engine;
  GameObject& gateRoot = GameObject::Create("Gate");
  auto& gate = gateRoot.AddComponent<ParentalProtectionManager>();
  gate.uiCaptcha = &GameObject::Create("Panel", &gateRoot);
  gate.uiCaptcha->SetActive(false);
  gate.numbersContainer = &GameObject::Create("Numbers", &gateRoot);
  gate.parentalNumberButtonTemplate = &GameObject::Create("Template", &gateRoot);
  // Four entries are the fewest with which the gate opens.
  for (int i = 0; i < 4; ++i) gate.parentalNumbers.push_back({i, "n"});

  GameObject& target = GameObject::Create("Target");
  GameObject& guarded = GameObject::Create("Guarded");
  guarded.AddComponent<Button>();
  guarded.AddComponent<ParentalProtectionRequestTrigger>().enableObjectRequested = &target;
  GameObject& idle = GameObject::Create("Idle");
  idle.AddComponent<Button>();
  idle.AddComponent<ParentalProtectionRequestTrigger>();
  engine.Step(1 / 60.f);

  // A trigger with nothing to guard hides its own object at the start, and asking it directly
  // doesn't open the gate either.
  EXPECT_FALSE(idle.activeSelf());
  idle.GetComponent<ParentalProtectionRequestTrigger>()->RequestCaptcha();
  EXPECT_FALSE(gate.uiCaptcha->activeSelf());
  EXPECT_TRUE(guarded.activeSelf());
  guarded.GetComponent<Button>()->Press();
  EXPECT_TRUE(gate.uiCaptcha->activeSelf());
  // The trigger hands its target on to the gate, which remembers it until the puzzle is solved.
  EXPECT_EQ(gate.enableObjectRequested.Get(), &target);
}

TEST_F(GateTest, AShareTriggerSharesItsSlideshowsCurrentImageOncePassed) {
  ShareSheet::Recorder sheet;
  GameObject& host = GameObject::Create("Slideshow");
  host.SetActive(false);  // a slideshow with one photo in view, set up by hand
  auto& slideshow = host.AddComponent<OSlideshow>();
  slideshow.imagesForShow.resize(1);
  slideshow.imagesForShow[0].path = "/album/foto.jpg";
  slideshow.shareContent = "Mi foto";
  GameObject& shareButton = GameObject::Create("Share");
  shareButton.AddComponent<Button>();
  auto& trigger = shareButton.AddComponent<ParentalProtectionRequestTrigger>();
  trigger.shareSlideshowImage = true;
  trigger.currentSlideshow = &slideshow;
  engine.Step(1 / 60.f);

  shareButton.GetComponent<Button>()->Press();
  // The press only opens the gate; the image is shared after the puzzle is passed.
  EXPECT_TRUE(sheet.shared.empty());
  Pick(Drawn());
  gate->ResolveCaptcha();
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].filePath, "/album/foto.jpg");
  EXPECT_EQ(sheet.shared[0].text, "Mi foto");

  Log::Capture log;  // a share trigger whose behaviour shares nothing says so
  // The gate is itself a behaviour but no slideshow, so the puzzle can still be passed while the
  // share ends in a log line and the count stays at 1.
  trigger.currentSlideshow = gate;
  shareButton.GetComponent<Button>()->Press();
  Pick(Drawn());
  gate->ResolveCaptcha();
  EXPECT_EQ(sheet.shared.size(), 1u);
  EXPECT_TRUE(log.Contains("without a slideshow"));
}

}  // namespace
}  // namespace pelko
