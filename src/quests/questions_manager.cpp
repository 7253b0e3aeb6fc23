/*
 * Runs one quiz question at a time, from the pick to the reported answer. Start loads the question
 * list, ShowQuestion sets isActive, builds the answer rows and may start the countdown routine.
 * The verify check, a toggle, the free answer and the timeout all meet in CheckAnswer, which
 * compares selectedOption with the record, reports the result and clears isActive. currentQuestion
 * is an index into the loaded list, not a question id, and questionsUsed carries the picker's
 * cycle from one question to the next.
 */
#include "quests/questions_manager.h"

#include <algorithm>
#include <limits>

#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/store/record_json.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "quests/view_rows.h"
#include "services/save_and_load_manager.h"
#include "shell/message_box_manager.h"

namespace pelko {

void QuestionsManager::Awake() {
  Manager::Awake();
  if (GameObject* list = answersList.Get()) answersGroup_ = list->GetComponent<ToggleGroup>();
  // A fixed order for tours and demos comes from the setting quiz.seed.
  const std::int64_t seed =
      randomSeed != 0 ? randomSeed : Settings::Current().GetInt("quiz.seed", 0);
  // A seed of 0 passes through to Reseed, which then takes one from the random device.
  picker_.Reseed(static_cast<std::uint32_t>(seed));
}

void QuestionsManager::Start() {
  if (!SaveAndLoadManager::Instance) {
    Log::Error("Need SaveAndLoadManager In the Scene");
    gameObject().SetActive(false);
    return;
  }
  LoadJson();
  if (!useCountdown) {
    if (GameObject* container = countDownContainer.Get()) container->SetActive(false);
  }
  if (checkAnswerOnToggle) {
    if (Button* verify = answerVerifyButton.Get()) verify->gameObject().SetActive(false);
  }
  if (GameObject* panel = uiContainer.Get()) panel->SetActive(false);
}

// Empties the list first, so a failed load leaves no earlier questions to ask. The store keeps its
// state and text in shared fields, so both are read straight after the load.
void QuestionsManager::LoadJson() {
  QuestionsList = {};
  SaveAndLoadManager* store = SaveAndLoadManager::Instance.Get();
  if (store == nullptr) return;
  store->LoadJson(jsonFolder, jsonQuestionName, AssetsFolderType::Resources);
  // A failed load leaves the store's text of an earlier load: never parse that.
  if (store->CurrentSaveAndLoadState != SaveAndLoadState::Success) {
    Log::Error("Quiz: no question file {}/{}", jsonFolder, jsonQuestionName);
    return;
  }
  if (Status parsed = ParseInto(store->currentJsonStringLoaded, QuestionsList); !parsed) {
    Log::Error("Quiz: the question file {}/{} is unreadable: {}", jsonFolder, jsonQuestionName,
               parsed.error());
    return;
  }
  // With 4 answers, 0 to 3 pass and 4 is logged; the question stays in the list and can still be
  // asked.
  for (const QuestionDataStruct& question : QuestionsList.Questions) {
    if (question.correctAnswer < 0 ||
        static_cast<std::size_t>(question.correctAnswer) >= question.answers.size()) {
      Log::Warning(
          "Quiz: question {} names answer {} as right, but has {} answers: no answer "
          "to it counts as right",
          question.id, question.correctAnswer, question.answers.size());
    }
  }
}

void QuestionsManager::ShowQuestion() {
  if (isActive) return;
  if (QuestionsList.Questions.empty()) {
    Log::Warning("Quiz: there are no questions to ask");
    if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
      box->ShowAlertMessage(noQuestionsTitle, noQuestionsText);
    } else if (Label* text = enunciateText.Get()) {
      text->SetText(noQuestionsText);
    }
    return;
  }
  isActive = true;
  if (GameObject* panel = uiContainer.Get()) panel->SetActive(true);
  SelectQuestion();

  GameObject* container = countDownContainer.Get();
  // A time below 1 counts as no countdown: the question then stays open until it is answered.
  if (!useCountdown || countdownSetTimer < 1) {
    if (container != nullptr) container->SetActive(false);
    return;
  }
  if (container != nullptr) container->SetActive(true);
  StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
}

// Needs at least one question, which ShowQuestion checks beforehand: with an empty list Draw gives
// -1 and the lookup below would reach outside the vector.
void QuestionsManager::SelectQuestion() {
  const int count = static_cast<int>(QuestionsList.Questions.size());
  currentQuestion = picker_.Draw(count, questionsUsed);
  const QuestionDataStruct& question =
      QuestionsList.Questions[static_cast<std::size_t>(currentQuestion)];

  GameObject* list = answersList.Get();
  if (list != nullptr) DestroyChildren(*list);
  selectedOption = 0;
  if (Label* text = enunciateText.Get()) text->SetText(question.enunciate);

  const GameObject* rowTemplate = answerTemplate.Get();
  if (list == nullptr || rowTemplate == nullptr) {
    Log::Error("Quiz: no answer list or answer template to show the answers in");
  } else {
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
      AddAnswerRow(*list, *rowTemplate, static_cast<int>(i), question.answers[i]);
    }
  }
  if (Button* verify = answerVerifyButton.Get()) verify->interactable = true;
}

void QuestionsManager::AddAnswerRow(GameObject& list, const GameObject& rowTemplate, int index,
                                    const std::string& answer) {
  GameObject& row = Instantiate(rowTemplate, &list, true);
  row.SetName(rowTemplate.name() + std::to_string(index));
  row.SetActive(true);
  row.transform().localScale = Vec3::One();
  GameObject* toggleObject = row.Find("Toggle");
  Toggle* toggle = toggleObject != nullptr ? toggleObject->GetComponent<Toggle>() : nullptr;
  if (toggle == nullptr) {
    Log::Error("Quiz: the answer row has no Toggle child with a toggle");
  } else {
    toggle->SetGroup(answersGroup_.Get());
    toggle->SetIsOnWithoutNotify(false);
    Ref<Toggle> changed(toggle);
    Ref<QuestionsManager> quiz(this);
    // The listener holds Refs and fetches each object when it fires, since the manager or the row
    // may be gone by then. The toggle is fetched after CheckAnswer because the answer listeners
    // run inside that call.
    toggle->onValueChanged.AddListener([quiz, index, changed](bool) {
      QuestionsManager* manager = quiz.Get();
      if (manager == nullptr) return;
      manager->selectedOption = index;
      if (!manager->checkAnswerOnToggle) return;
      manager->CheckAnswer();
      if (Toggle* again = changed.Get()) again->interactable = true;
    });
  }
  SetRowText(row, "Answer/Text", answer, "Quiz");
}

bool QuestionsManager::IsRightAnswer(int option) const {
  if (currentQuestion < 0 ||
      static_cast<std::size_t>(currentQuestion) >= QuestionsList.Questions.size()) {
    return false;
  }
  const QuestionDataStruct& question =
      QuestionsList.Questions[static_cast<std::size_t>(currentQuestion)];
  const bool inRange = question.correctAnswer >= 0 &&
                       static_cast<std::size_t>(question.correctAnswer) < question.answers.size();
  if (!inRange) {
    Log::Warning("Quiz: question {} has no answer {}; counted as wrong", question.id,
                 question.correctAnswer);
    return false;
  }
  return option == question.correctAnswer;
}

// Settles the question once: isActive turns away a second check. The countdown is stopped before
// the listeners run, so the time cannot run out on a question already answered. isActive is still
// true while they run, so a ShowQuestion called from a listener is ignored; the next question has
// to be asked after this returns.
void QuestionsManager::CheckAnswer() {
  if (!isActive) return;
  answerCorrect = IsRightAnswer(selectedOption);
  if (closeOnCheckAnswer) {
    if (GameObject* panel = uiContainer.Get()) panel->SetActive(false);
  }
  StopRoutine(countdown_);
  OnAnswerVerifyComplete.Invoke(answerCorrect);
  isActive = false;
}

void QuestionsManager::SelectedOption(int option) {
  selectedOption = option;
}

// Selects the record's own answer and takes the normal check. If that answer lies outside the
// question's answers, IsRightAnswer still counts it as wrong.
void QuestionsManager::FreeAnswerButton() {
  if (currentQuestion >= 0 &&
      static_cast<std::size_t>(currentQuestion) < QuestionsList.Questions.size()) {
    selectedOption =
        QuestionsList.Questions[static_cast<std::size_t>(currentQuestion)].correctAnswer;
  }
  CheckAnswer();
}

// Multiplies the seconds left, in 64 bits so that the product cannot overflow before the clamp.
// Countdown lowers the field right after showing it: with 10 on the label the field is 9, and a
// plus of 2 makes the next label 18. A plus of 0 or less ends the countdown at its next wake-up.
void QuestionsManager::AddMoreTimeInCountDown(int plus) {
  const std::int64_t product = std::int64_t{currentCountdownTime} * plus;
  currentCountdownTime = static_cast<int>(std::clamp<std::int64_t>(
      product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Shows the time, lowers it, then waits, so a setting of 20 shows 20 down to 1 and the last second
// passes in full before the timeout.
Routine QuestionsManager::Countdown() {
  currentCountdownTime = countdownSetTimer;
  while (currentCountdownTime > 0) {
    if (Label* text = countDownText.Get()) text->SetText(std::to_string(currentCountdownTime));
    --currentCountdownTime;
    co_await WaitForSeconds(1.0f);
  }
  // This routine is the one CheckAnswer would stop: let it end by itself instead.
  countdown_ = {};
  // Replaces whatever was selected: IsRightAnswer accepts no negative answer, so the timeout is
  // reported as wrong.
  selectedOption = -1;
  CheckAnswer();
}

}  // namespace pelko
