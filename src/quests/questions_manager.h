#pragma once
// The multiple-choice quiz. When started it loads its questions from the built-in resource
// `jsonFolder`/`jsonQuestionName`; ShowQuestion then puts one on the quiz panel, picked at
// random without repeats until every question has been asked, with one toggle row per
// answer and, optionally, a countdown in whole seconds (20 down to 1; never 0). The answer
// is checked by the verify button, a toggle (checkAnswerOnToggle), the free answer or the
// time running out (wrong), and reported to OnAnswerVerifyComplete.
//
//   quiz->OnAnswerVerifyComplete.Add(this, &Score::OnAnswer);
//   quiz->ShowQuestion();            // ignored while a question is on screen
//   quiz->SelectedOption(2);  quiz->CheckAnswer();
//   quiz->AddMoreTimeInCountDown(2); // doubles the seconds left
//
// Without questions (a missing, empty or unreadable file) the quiz stays inactive and
// tells the reader so. A `correctAnswer` outside a question's answers is logged and no
// answer to that question counts as right. All on the frame loop; one countdown at most.

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "quests/question_picker.h"
#include "shell/manager_singleton.h"

namespace pelko {

class Button;
class Label;
class ToggleGroup;

struct QuestionDataStruct {
  int id = 0;
  std::string enunciate;
  std::vector<std::string> answers;
  int correctAnswer = 0;
};
BOOST_DESCRIBE_STRUCT(QuestionDataStruct, (), (id, enunciate, answers, correctAnswer))

struct QuestionsList {
  std::vector<QuestionDataStruct> Questions;
};
BOOST_DESCRIBE_STRUCT(QuestionsList, (), (Questions))

using AnswerCallback = CallbackList<bool>;

class QuestionsManager : public Manager<QuestionsManager> {
 public:
  bool isActive = false;
  bool closeOnCheckAnswer = true;
  bool checkAnswerOnToggle = false;
  std::string jsonFolder = "Json";
  std::string jsonQuestionName = "TestQuestionsJson";
  // The loaded questions (the field is named after its record, as the scenes know it).
  ::pelko::QuestionsList QuestionsList;
  bool useCountdown = true;
  int countdownSetTimer = 20;
  int currentCountdownTime = 0;
  Ref<GameObject> countDownContainer;
  Ref<Label> countDownText;
  Ref<GameObject> uiContainer;
  int currentQuestion = -1;
  std::vector<int> questionsUsed;
  bool answerCorrect = false;
  Ref<GameObject> answersList;
  Ref<Label> enunciateText;
  int selectedOption = 0;
  Ref<GameObject> answerTemplate;
  Ref<Button> answerVerifyButton;
  AnswerCallback OnAnswerVerifyComplete;
  // The seed of the question order; 0: the setting quiz.seed, else one from the system.
  int randomSeed = 0;
  // What the reader is told when there are no questions to ask.
  std::string noQuestionsTitle = "Quiz";
  std::string noQuestionsText = "Todavía no hay preguntas. ¡Vuelve pronto!";

  void ShowQuestion();
  void CheckAnswer();
  void SelectedOption(int option);
  void FreeAnswerButton();
  void AddMoreTimeInCountDown(int plus);
  void LoadJson();

  // True while the countdown routine runs.
  [[nodiscard]] bool countdownRunning() const { return IsRunning(countdown_); }

  BOOST_DESCRIBE_CLASS(QuestionsManager, (),
                       (dontDestroyOnLoad, isActive, closeOnCheckAnswer, checkAnswerOnToggle,
                        jsonFolder, jsonQuestionName, useCountdown, countdownSetTimer,
                        countDownContainer, countDownText, uiContainer, answersList, enunciateText,
                        answerTemplate, answerVerifyButton, randomSeed, noQuestionsTitle,
                        noQuestionsText, ShowQuestion, CheckAnswer, SelectedOption,
                        FreeAnswerButton, AddMoreTimeInCountDown),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SelectQuestion();
  void AddAnswerRow(GameObject& list, const GameObject& rowTemplate, int index,
                    const std::string& answer);
  [[nodiscard]] bool IsRightAnswer(int option) const;
  Routine Countdown();

  Ref<ToggleGroup> answersGroup_;
  RoutineHandle countdown_;
  QuestionPicker picker_;
};

}  // namespace pelko
