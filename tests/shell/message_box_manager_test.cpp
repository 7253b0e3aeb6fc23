/*
 * Drives a modal message box through its public calls and then reads its state, texts and buttons.
 * The fixture builds the widget tree under a switched-off root, hands the parts to the manager and
 * wakes it, after which the panel is hidden until a box is opened. A button, or the back key
 * through DialogBackStack, then gives the answer: it settles currentMessageBoxState and, for a
 * two-option question, reaches the registered listeners. The final test covers the separate loader
 * box.
 */
#include "shell/message_box_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/dropdown.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "shell/dialog_back_stack.h"
#include "shell/loader_box.h"

namespace pelko {
namespace {

struct MessageBoxTest : ::testing::Test {
  Engine engine;
  // Kept as a member because one test switches this object off to stand for input being blocked.
  GameObject& events = GameObject::Create("EventSystem");
  MessageBoxManager* box = nullptr;
  GameObject* panel = nullptr;

  MessageBoxTest() {
    events.AddComponent<EventSystem>();
    GameObject& root = GameObject::Create("MessageBox");
    root.SetActive(false);
    box = &root.AddComponent<MessageBoxManager>();
    panel = &GameObject::Create("Panel", &root);
    box->messageBox = panel;
    box->contentView = &GameObject::Create("Content", panel);
    box->title = &GameObject::Create("Title", panel).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", box->contentView.Get()).AddComponent<Label>();
    box->dataContainer = &GameObject::Create("Data", panel);
    box->requestedValueInputField =
        &GameObject::Create("Input", box->dataContainer.Get()).AddComponent<InputField>();
    box->requestedValueDropdown =
        &GameObject::Create("Dropdown", box->dataContainer.Get()).AddComponent<Dropdown>();
    box->requestedValueDropdown->captionText =
        &GameObject::Create("Caption", &box->requestedValueDropdown->gameObject())
             .AddComponent<Label>();
    box->yesButton = &GameObject::Create("Yes", panel);
    box->noButton = &GameObject::Create("No", panel);
    box->amountContainer = &GameObject::Create("Amount", panel);
    box->amountInputField =
        &GameObject::Create("AmountInput", box->amountContainer.Get()).AddComponent<InputField>();
    root.SetActive(true);
    engine.Step(1 / 60.f);
  }
};

TEST_F(MessageBoxTest, AlertAndQuestionLayOutTheirButtonsAndAnswerOnce) {
  EXPECT_FALSE(panel->activeSelf());
  box->ShowAlertMessage("Network", "Connectivity error");
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  EXPECT_TRUE(panel->activeSelf());
  // An alert has a single button, the yes one; a question brings the no button back.
  EXPECT_FALSE(box->noButton->activeSelf());
  EXPECT_EQ(box->title->GetText(), "Network");
  EXPECT_EQ(box->alertContent->GetText(), "Connectivity error");

  std::vector<bool> answers;
  struct Asker {
    MessageBoxManager* box;
    std::vector<bool>* answers;
    void OnAnswer(bool isYes) {
      // The listener takes itself off the list while the list is calling it, so the list has to
      // tolerate removal during a call. Add and Remove must name the same object and method for
      // the entry to be found.
      box->OnTwoOptionsMessageCallback.Remove(this, &Asker::OnAnswer);
      answers->push_back(isYes);
    }
  } asker{box, &answers};
  box->OnTwoOptionsMessageCallback.Add(&asker, &Asker::OnAnswer);
  box->ShowConfirmCancelMessage("Alerta", "¿Borrar?");
  EXPECT_TRUE(box->noButton->activeSelf());
  box->NoButton();
  box->ShowConfirmCancelMessage("Alerta", "¿Otra vez?");
  box->YesButton();
  // Two boxes were answered but one answer was heard: the no to the first. The listener had
  // removed itself before the yes to the second.
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Yes);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MessageBoxTest, ADestructiveYesIsRedForItsOwnBoxOnly) {
  // The image and caption are added after the box has woken and started, so it has to look them up
  // when a box is shown or marked, not once at the start.
  auto& background = box->yesButton->AddComponent<Image>();
  background.color = {0.13f, 0.35f, 0.75f, 1};
  auto& caption = GameObject::Create("Caption", box->yesButton.Get()).AddComponent<Label>();
  caption.SetText("Aceptar");
  box->ShowConfirmCancelMessage("Borrar imagen", "¿Borrar?");
  // The marking comes after the box is opened, because opening the next box is what restores the
  // usual look.
  box->MarkYesAsDestructive("Borrar");
  EXPECT_EQ(caption.GetText(), "Borrar");
  // Red rises from 0.13 to above 0.7 and blue falls from 0.75 to below 0.3; the bounds leave the
  // exact shade free.
  EXPECT_GT(background.color.r, 0.7f);
  EXPECT_LT(background.color.b, 0.3f);
  box->YesButton();
  box->ShowAlertMessage("Listo", "Se borró.");
  // Both the caption and the colour return to what they were before the marking, without a call to
  // undo it.
  EXPECT_EQ(caption.GetText(), "Aceptar");
  EXPECT_EQ(background.color, (Color{0.13f, 0.35f, 0.75f, 1}));
}

TEST_F(MessageBoxTest, TheBackKeyAnswersAnAlertsButtonAndAQuestionsNo) {
  box->ShowAlertMessage("Network", "Connectivity error");
  // TakeBack returns true when an open dialog used the key. An alert has no other button, so back
  // counts as Yes there, while a question takes it as No.
  ASSERT_TRUE(DialogBackStack::TakeBack());
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Yes);
  EXPECT_FALSE(panel->activeSelf());
  box->ShowConfirmCancelMessage("Alerta", "¿Borrar?");
  ASSERT_TRUE(DialogBackStack::TakeBack());
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::No);
  // An answered box leaves the stack, so a further back press finds nothing to close and is free
  // for other uses.
  EXPECT_FALSE(DialogBackStack::AnyOpen());
  EXPECT_FALSE(DialogBackStack::TakeBack());
}

TEST_F(MessageBoxTest, AmountStartsAtOneAndStaysWithinZeroAndTheMaximum) {
  struct Case {
    int maxAmount;
    std::vector<int> steps;
    int expected;
  };
  // The amount starts at 1 and is clamped after each step, not once at the end: with a maximum of
  // 5, -3 stops at 0 and +2 then gives 2, where a plain sum would give 0. A maximum of 0 means no
  // upper limit, so 1 + 10 + 10 reaches 21.
  for (const Case& c : {Case{0, {-1}, 0}, Case{0, {-1, -1}, 0}, Case{5, {4, 1}, 5},
                        Case{0, {10, 10}, 21}, Case{5, {-3, 2}, 2}}) {
    // The box of the previous case is still unanswered when this one opens; the amount must
    // restart at 1 and not carry over.
    box->OpenMessageBox("Cantidad", "", CurrentMessageBoxType::RequestAmount,
                        CurrentMessageBoxValueType::String, {}, 0, c.maxAmount);
    EXPECT_EQ(box->amountRequested, 1);
    EXPECT_EQ(box->amountInputField->GetText(), "1");
    for (int step : c.steps) box->AddReduceAmount(step);
    EXPECT_EQ(box->amountRequested, c.expected) << "max " << c.maxAmount;
    EXPECT_EQ(box->amountInputField->GetText(), std::to_string(c.expected));
  }
}

TEST_F(MessageBoxTest, OptionsBoxShowsTheSelectedOptionAndReportsItOnYes) {
  box->OpenMessageBox("Libro", "", CurrentMessageBoxType::RequestValue,
                      CurrentMessageBoxValueType::Options, {"Uno", "Dos", "Tres"}, 1, 0);
  // An options box shows the dropdown and hides both the text input and the content text.
  EXPECT_TRUE(box->requestedValueDropdown->gameObject().activeSelf());
  EXPECT_FALSE(box->requestedValueInputField->gameObject().activeSelf());
  EXPECT_FALSE(box->contentView->activeSelf());
  // Options count from zero, so index 1 is "Dos", and the same index comes back in requestedOption
  // after Yes.
  EXPECT_EQ(box->requestedValueDropdown->captionText->GetText(), "Dos");
  box->YesButton();
  EXPECT_EQ(box->requestedOption, 1);
}

TEST_F(MessageBoxTest, ValueBoxSetsTheInputsContentKindAndReturnsTheTypedText) {
  box->OpenMessageBox("Clave", "", CurrentMessageBoxType::RequestValue,
                      CurrentMessageBoxValueType::Password, {}, 0, 0);
  EXPECT_EQ(box->requestedValueInputField->contentType, InputField::ContentType::Password);
  EXPECT_TRUE(box->requestedValueInputField->gameObject().activeSelf());
  box->requestedValueInputField->SetText("secreto");
  box->YesButton();
  EXPECT_EQ(box->requestedValue, "secreto");
  // Opening any further box clears the typed value and its input, so a caller must read
  // requestedValue before that, and a password does not turn up in the next box.
  box->OpenMessageBox("Hola", "texto");
  EXPECT_EQ(box->requestedValue, "");
  EXPECT_EQ(box->requestedValueInputField->GetText(), "");
}

TEST_F(MessageBoxTest, BoxOpenedWhileInputIsOffBecomesAnswerableAfterHalfASecond) {
  events.SetActive(false);  // as during a section change
  box->ShowConfirmCancelMessage("Alerta", "¿Seguro?");
  // 0.45 s is still short of the half second; the next 0.1 s passes it, and the box then switches
  // input on by itself, as nothing else in the test does.
  engine.RunFor(0.45);
  EXPECT_FALSE(events.activeSelf());
  engine.RunFor(0.1);
  EXPECT_TRUE(events.activeSelf());
  box->YesButton();
  EXPECT_FALSE(events.activeSelf());  // switched off again after the answer
}

TEST_F(MessageBoxTest, LoaderBoxWithoutTypewriterShowsItsTitleAtOnceAndReopensAfterClose) {
  GameObject& root = GameObject::Create("Loader");
  root.SetActive(false);
  auto& loader = root.AddComponent<LoaderBox>();
  GameObject& overlay = GameObject::Create("Overlay", &root);
  loader.loaderBox = &overlay;
  loader.title = &GameObject::Create("Title", &overlay).AddComponent<Label>();
  root.SetActive(true);
  engine.Step(1 / 60.f);
  EXPECT_FALSE(overlay.activeSelf());
  loader.OpenLoaderBox("Cargando");
  EXPECT_EQ(loader.currentLoaderBoxState, CurrentLoaderBoxState::Loading);
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_EQ(loader.title->GetText(), "Cargando");
  // A second call while the box is open replaces the title directly; no close is needed in
  // between.
  loader.OpenLoaderBox("Casi listo");
  EXPECT_EQ(loader.title->GetText(), "Casi listo");
  loader.CloseLoaderBox();
  EXPECT_EQ(loader.currentLoaderBoxState, CurrentLoaderBoxState::Complete);
  EXPECT_TRUE(overlay.activeSelf());  // its animation takes it away, not the code
}

}  // namespace
}  // namespace pelko
