/*
 * Runs the quiz through whole rounds: loading questions from a JSON file, drawing one, filling the
 * answer rows, and ending it by a check, a free answer or a time-out. The fixture writes the file,
 * builds the panel and collects each verdict in results, so a test can check both the verdict and
 * how many there were. ShowQuestion is ignored while a question is open, so a test has to close
 * one before it can ask for the next. Time moves on only when Step is called.
 */
#include "quests/questions_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "quest_test_scene.h"
#include "quests/question_picker.h"
#include "services/save_and_load_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using testing::LiveChildren;

// A quarter of a second has an exact binary value, so four frames add up to exactly one second
// without rounding errors.
constexpr float kFrame = 0.25f;

// Three questions; the third names an answer it does not have.
constexpr const char* kQuestions = R"({"Questions": [
  {"id": 1, "enunciate": "¿De qué color es el cielo?", "answers": ["Verde", "Azul", "Rojo"],
   "correctAnswer": 1},
  {"id": 2, "enunciate": "¿Cuántas patas tiene un gato?", "answers": ["Cuatro", "Dos"],
   "correctAnswer": 0},
  {"id": 3, "enunciate": "¿Pregunta rota?", "answers": ["Sí", "No"], "correctAnswer": 5}
]})";

struct QuizTest : ::testing::Test {
  testing::TempFolder temp;
  Engine engine;
  QuestionsManager* quiz = nullptr;
  GameObject* panel = nullptr;
  GameObject* countdown = nullptr;
  std::vector<bool> results;

  // Takes the text of the question file, or null to write none. The folder and the file must be in
  // place before the quiz is created, because the questions are expected to be loaded when the
  // constructor ends.
  explicit QuizTest(const char* file = kQuestions) {
    RegisterAllComponents();
    PlatformInfo info = PlatformInfo::Current();
    info.folders.resources = temp.path();
    PlatformInfo::SetCurrent(info);
    std::filesystem::create_directories(temp.path() / "Json");
    if (file != nullptr) std::ofstream(temp.path() / "Json" / "TestQuestionsJson.json") << file;

    GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
    GameObject& root = GameObject::Create("Quiz");
    panel = &GameObject::Create("Panel", &root);
    countdown = &GameObject::Create("Countdown", panel);
    GameObject& answers = GameObject::Create("Answers", panel);
    answers.AddComponent<ToggleGroup>().allowSwitchOff = true;
    GameObject& row = GameObject::Create("AnswerRow", panel);
    row.SetActive(false);
    // The object names matter: AnswerToggle looks for "Toggle" and AnswerTexts for "Answer/Text"
    // in the rows made from this template.
    GameObject::Create("Toggle", &row).AddComponent<Toggle>();
    GameObject::Create("Text", &GameObject::Create("Answer", &row)).AddComponent<Label>();

    quiz = &root.AddComponent<QuestionsManager>();
    // A fixed seed keeps the draws the same from run to run. The tests still look at the question
    // drawn instead of relying on a certain order.
    quiz->randomSeed = 7;
    quiz->uiContainer = panel;
    quiz->countDownContainer = countdown;
    quiz->countDownText = &countdown->AddComponent<Label>();
    quiz->answersList = &answers;
    quiz->answerTemplate = &row;
    quiz->enunciateText = &GameObject::Create("Enunciate", panel).AddComponent<Label>();
    quiz->answerVerifyButton = &GameObject::Create("Verify", panel).AddComponent<Button>();
    quiz->OnAnswerVerifyComplete.Add([this](bool right) { results.push_back(right); });
    Step();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  // Valid once a question has been shown. A negative index turns into a huge size_t, so at throws
  // instead of reading outside the list.
  const QuestionDataStruct& Current() {
    return quiz->QuestionsList.Questions.at(static_cast<std::size_t>(quiz->currentQuestion));
  }
  std::vector<std::string> AnswerTexts() {
    std::vector<std::string> texts;
    for (GameObject* row : LiveChildren(*quiz->answersList)) {
      texts.push_back(row->Find("Answer/Text")->GetComponent<Label>()->text);
    }
    return texts;
  }
  Toggle& AnswerToggle(std::size_t index) {
    return *LiveChildren(*quiz->answersList).at(index)->Find("Toggle")->GetComponent<Toggle>();
  }
  // Shows questions until one whose right answer exists comes up.
  void ShowAnswerableQuestion() {
    // An open question is closed with CheckAnswer first, since ShowQuestion would otherwise be
    // ignored and the loop would never end.
    do {
      if (quiz->isActive) quiz->CheckAnswer();
      quiz->ShowQuestion();
    } while (Current().id == 3);
    // Skipped questions left verdicts behind; they are dropped so that the test counts its own.
    results.clear();
  }
};

TEST_F(QuizTest, StartsWithTheQuestionsLoadedAndThePanelHidden) {
  EXPECT_EQ(quiz->QuestionsList.Questions.size(), 3u);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(quiz->isActive);
}

TEST_F(QuizTest, AQuestionShowsItsTextAndOneRowPerAnswer) {
  quiz->ShowQuestion();
  EXPECT_TRUE(quiz->isActive);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(quiz->enunciateText->text, Current().enunciate);
  EXPECT_EQ(AnswerTexts(), Current().answers);
  EXPECT_EQ(quiz->selectedOption, 0);
  EXPECT_TRUE(quiz->answerVerifyButton->interactable);
  for (GameObject* row : LiveChildren(*quiz->answersList)) EXPECT_TRUE(row->activeSelf());

  const int shown = quiz->currentQuestion;
  quiz->ShowQuestion();  // active: ignored
  EXPECT_EQ(quiz->currentQuestion, shown);
}

TEST_F(QuizTest, EachCycleAsksEveryQuestionOnce) {
  std::vector<int> asked;
  // Nine draws make three cycles of three. Each slice is turned into a set and must equal {0, 1,
  // 2}, so a repeated question shows up as a missing one.
  for (int i = 0; i < 9; ++i) {
    quiz->ShowQuestion();
    asked.push_back(quiz->currentQuestion);
    quiz->CheckAnswer();
  }
  for (std::size_t cycle = 0; cycle < 3; ++cycle) {
    const std::set<int> once(asked.begin() + cycle * 3, asked.begin() + cycle * 3 + 3);
    EXPECT_EQ(once, (std::set<int>{0, 1, 2})) << "cycle " << cycle;
  }
}

TEST(QuestionPicker, TheSameSeedGivesTheSameOrder) {
  const auto order = [](std::uint32_t seed) {
    QuestionPicker picker(seed);
    std::vector<int> used, drawn;
    // Forty draws from twenty numbers have to repeat some, so the comparison also covers the draws
    // made after the numbers run out.
    for (int i = 0; i < 40; ++i) drawn.push_back(picker.Draw(20, used));
    return drawn;
  };
  EXPECT_EQ(order(11), order(11));
  EXPECT_NE(order(11), order(12));
  std::vector<int> used;
  QuestionPicker picker(3);
  // With nothing to draw from, the result is -1 and not an index.
  EXPECT_EQ(picker.Draw(0, used), -1);
}

TEST_F(QuizTest, VerifyWithoutTouchingAnAnswerChecksTheFirst) {
  ShowAnswerableQuestion();
  // Worked out from the question drawn: question 1 has its right answer at index 1 and gives
  // false, question 2 has it at 0 and gives true.
  const bool firstIsRight = Current().correctAnswer == 0;
  quiz->CheckAnswer();
  EXPECT_EQ(results, std::vector<bool>{firstIsRight});
  EXPECT_FALSE(panel->activeSelf());
  quiz->CheckAnswer();  // nothing on screen: ignored
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(QuizTest, TheToggledAnswerIsTheOneChecked) {
  ShowAnswerableQuestion();
  const auto right = static_cast<std::size_t>(Current().correctAnswer);
  // A wrong answer is switched on first, so the test also shows that the later choice replaces the
  // earlier one. For question 1 that is index 0 and then index 1.
  AnswerToggle(right == 0 ? 1 : 0).SetIsOn(true);
  AnswerToggle(right).SetIsOn(true);
  EXPECT_EQ(quiz->selectedOption, static_cast<int>(right));
  quiz->CheckAnswer();
  EXPECT_EQ(results, std::vector<bool>{true});

  ShowAnswerableQuestion();
  AnswerToggle(Current().correctAnswer == 0 ? 1 : 0).SetIsOn(true);
  quiz->CheckAnswer();
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(QuizTest, CheckingOnToggleAnswersOnceAndLeavesTheToggleUsable) {
  quiz->checkAnswerOnToggle = true;
  ShowAnswerableQuestion();
  // Switching the toggle on gives the verdict by itself. The question is closed after that, so the
  // CheckAnswer further down adds no second one.
  AnswerToggle(static_cast<std::size_t>(Current().correctAnswer)).SetIsOn(true);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(AnswerToggle(0).interactable);
  quiz->CheckAnswer();
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(QuizTest, TheFreeAnswerIsRightWhateverIsSelected) {
  ShowAnswerableQuestion();
  // Picks a wrong answer on purpose, so that a true verdict can come only from the free answer.
  quiz->SelectedOption(Current().correctAnswer == 0 ? 1 : 0);
  quiz->FreeAnswerButton();
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(QuizTest, ARightAnswerOutsideTheAnswersCountsAsWrongAndIsLogged) {
  Log::Capture log;
  do {
    if (quiz->isActive) quiz->CheckAnswer();
    quiz->ShowQuestion();
  } while (Current().id != 3);
  results.clear();
  quiz->FreeAnswerButton();
  quiz->ShowQuestion();
  while (Current().id != 3) {
    quiz->CheckAnswer();
    quiz->ShowQuestion();
  }
  results.clear();
  // The selection equals the stored right answer, 5, but the question has just the answers 0 and
  // 1. Comparing the two numbers alone would call this right, so the range has to be checked as
  // well.
  quiz->SelectedOption(5);
  quiz->CheckAnswer();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_TRUE(log.Contains("question 3 has no answer 5"));
}

TEST_F(QuizTest, TheCountdownShowsWholeSecondsDownToOneThenTimesOut) {
  ShowAnswerableQuestion();
  EXPECT_TRUE(countdown->activeSelf());
  std::vector<std::string> shown = {quiz->countDownText->text};
  double elapsed = 0;
  // The limit of 30 seconds ends the loop if the time-out never comes; the checks below then fail
  // instead of the test hanging.
  while (results.empty() && elapsed < 30) {
    Step();
    elapsed += kFrame;
    // A text is kept only when it changes, so four frames showing the same second leave one entry,
    // and a final "0" would appear as an extra one.
    if (quiz->countDownText->text != shown.back()) shown.push_back(quiz->countDownText->text);
  }
  std::vector<std::string> expected;
  for (int n = 20; n >= 1; --n) expected.push_back(std::to_string(n));
  EXPECT_EQ(shown, expected);  // never 0
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_GE(elapsed, 20);
  // Two frames of slack allow the time-out to come between 20 and 20.5 seconds.
  EXPECT_LE(elapsed, 20 + 2 * kFrame);
  EXPECT_EQ(quiz->selectedOption, -1);
  EXPECT_FALSE(quiz->countdownRunning());
}

TEST_F(QuizTest, MoreTimeMultipliesTheSecondsLeft) {
  ShowAnswerableQuestion();
  // The label needs 12 seconds to get from 20 to 8, about 48 frames; the limit of 200 just keeps a
  // stuck countdown from looping forever.
  for (int frame = 0; frame < 200 && quiz->countDownText->text != "8"; ++frame) Step();
  // The label shows 8 while 7 s are left.
  ASSERT_EQ(quiz->currentCountdownTime, 7);
  quiz->AddMoreTimeInCountDown(2);
  EXPECT_EQ(quiz->currentCountdownTime, 14);
  // The label keeps its old text until the next tick, so up to two seconds are run before 7 times
  // 2 shows as 14.
  for (int frame = 0; frame < 8 && quiz->countDownText->text == "8"; ++frame) Step();
  EXPECT_EQ(quiz->countDownText->text, "14");
  quiz->AddMoreTimeInCountDown(1 << 30);  // clamped, never an overflow
  EXPECT_GT(quiz->currentCountdownTime, 0);
}

TEST_F(QuizTest, AnAnswerStopsTheCountdownAndANewQuestionRestartsIt) {
  ShowAnswerableQuestion();
  Step(8);
  quiz->CheckAnswer();
  EXPECT_FALSE(quiz->countdownRunning());
  // Runs 25 seconds, more than the 18 that were left when the answer came, so a countdown still
  // going would have added a second verdict.
  Step(4 * 25);
  EXPECT_EQ(results.size(), 1u);  // no time-out after the answer
  quiz->ShowQuestion();
  EXPECT_EQ(quiz->countDownText->text, "20");
}

TEST_F(QuizTest, NoTimerMeansNoCountdownAndNoTimeOut) {
  // Set before the question is shown, because that is when the countdown would start. The 30
  // seconds run below are longer than the usual 20.
  quiz->countdownSetTimer = 0;
  ShowAnswerableQuestion();
  EXPECT_FALSE(countdown->activeSelf());
  Step(4 * 30);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(quiz->isActive);
}

struct EmptyQuizCase {
  const char* name;
  const char* file;  // null: no file at all
  // GoogleTest finds this function by the argument's type and prints the case's name in messages
  // in place of its raw bytes.
  friend void PrintTo(const EmptyQuizCase& c, std::ostream* out) { *out << c.name; }
};

class QuizWithoutQuestions : public QuizTest, public ::testing::WithParamInterface<EmptyQuizCase> {
 public:
  // GetParam is static and the parameter is set before the fixture is made, so it can already be
  // used for the base class here.
  QuizWithoutQuestions() : QuizTest(GetParam().file) {}
};

TEST_P(QuizWithoutQuestions, StaysInactiveAndSaysSo) {
  ASSERT_TRUE(quiz->QuestionsList.Questions.empty());
  quiz->ShowQuestion();
  EXPECT_FALSE(quiz->isActive);
  EXPECT_FALSE(panel->activeSelf());
  // The notice is written to the label even though the panel stays hidden.
  EXPECT_EQ(quiz->enunciateText->text, quiz->noQuestionsText);
  quiz->FreeAnswerButton();
  EXPECT_TRUE(results.empty());
}

// A missing file, an empty list, JSON that breaks off and a number in place of the list must all
// end the same way. The function at the end turns the case names into test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Files, QuizWithoutQuestions,
                         ::testing::Values(EmptyQuizCase{"Missing", nullptr},
                                           EmptyQuizCase{"Empty", R"({"Questions": []})"},
                                           EmptyQuizCase{"Unreadable", "{\"Questions\": [{"},
                                           EmptyQuizCase{"WrongShape", R"({"Questions": 3})"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace pelko
