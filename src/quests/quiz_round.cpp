/*
 * Plays a timed quiz round on top of the question, timer and leaderboard managers. Once Start has
 * subscribed to the verified-answer callback, control alternates: NextQuestion runs the clock and
 * asks, OnAnswer pauses it, scores, and either offers the next button or ends the round.
 * `playing_` gates both, so outside a round they do nothing. FinishRound turns the time left into
 * points, saves the score and brings the start panel back.
 */
#include "quests/quiz_round.h"

#include <fmt/format.h>

#include "accounts/account_manager.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"
#include "quests/leaderboard_manager.h"
#include "quests/questions_manager.h"
#include "quests/timer_manager.h"

namespace pelko {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* target = object.Get()) target->SetActive(shown);
}

void Write(const Ref<Label>& label, const std::string& text) {
  if (Label* shown = label.Get()) shown->SetText(text);
}

}  // namespace

void QuizRound::Start() {
  QuestionsManager* quiz = QuestionsManager::Instance.Get();
  if (quiz == nullptr) {
    Log::Error("Need QuestionsManager in the Scene");
    return;
  }
  quiz_ = quiz;
  quiz->OnAnswerVerifyComplete.Add(this, &QuizRound::OnAnswer);
  Show(nextButton, false);
  Show(recordsButton, false);
}

void QuizRound::OnDestroy() {
  if (QuestionsManager* quiz = quiz_.Get()) {
    quiz->OnAnswerVerifyComplete.Remove(this, &QuizRound::OnAnswer);
  }
}

std::string QuizRound::ReaderName() const {
  if (const AccountManager* account = AccountManager::Instance.Get()) {
    if (!account->currentUserFirstName.empty()) return account->currentUserFirstName;
    if (!account->currentUserName.empty()) return account->currentUserName;
  }
  return defaultReaderName;
}

void QuizRound::StartRound() {
  QuestionsManager* quiz = quiz_.Get();
  if (quiz == nullptr || playing_) return;
  // Checked before `playing_` is set, so an empty question list begins no round and leaves the
  // clock alone.
  if (quiz->QuestionsList.Questions.empty()) {
    quiz->ShowQuestion();  // tells the reader there are none
    return;
  }
  playing_ = true;
  asked_ = right_ = score_ = 0;
  Show(startPanel, false);
  Show(recordsButton, false);
  if (TimerManager* timers = TimerManager::Instance.Get()) {
    // StartCountDown ignores a countdown that is already running, so a leftover one is stopped
    // first, without its end callback.
    timers->StopCountDown(roundCountDown, false);
    timers->StartCountDown(roundMilliseconds, roundCountDown);
  }
  ShowScore();
  NextQuestion();
}

void QuizRound::NextQuestion() {
  QuestionsManager* quiz = quiz_.Get();
  // A question still active blocks the next one, so a repeated press does not raise `asked_`
  // twice.
  if (quiz == nullptr || !playing_ || quiz->isActive) return;
  ++asked_;
  Show(nextButton, false);
  Write(resultText, "");
  Write(progressText, fmt::format("Pregunta {} de {}", asked_, questionsPerRound));
  // Undoes the pause from OnAnswer, including one set after the clock had run out, which
  // StartCountDown would keep.
  if (TimerManager* timers = TimerManager::Instance.Get()) timers->PlayCountDown(roundCountDown);
  quiz->ShowQuestion();
}

void QuizRound::OnAnswer(bool right) {
  if (!playing_) return;
  if (TimerManager* timers = TimerManager::Instance.Get()) timers->PauseCountDown(roundCountDown);
  const QuestionsManager* quiz = quiz_.Get();
  if (right) {
    ++right_;
    score_ += pointsPerRightAnswer;
    Write(resultText, rightText);
    onRightAnswer.Invoke();
  } else {
    // A negative `selectedOption` is taken as no choice made in time.
    Write(resultText, quiz != nullptr && quiz->selectedOption < 0 ? timeOutText : wrongText);
  }
  ShowScore();
  if (asked_ >= questionsPerRound) {
    FinishRound();
  } else {
    Show(nextButton, true);
  }
}

int QuizRound::SecondsLeftOnTheClock() const {
  const TimerManager* timers = TimerManager::Instance.Get();
  if (timers == nullptr || roundCountDown < 0 ||
      static_cast<std::size_t>(roundCountDown) >= timers->countDownsList.size()) {
    return 0;
  }
  const CountDownStructure& clock =
      timers->countDownsList[static_cast<std::size_t>(roundCountDown)];
  // A clock that ran out is no longer started and gives 0; part seconds are dropped, so 12 999 ms
  // gives 12.
  return clock.isStarted && clock.currentTime > 0 ? static_cast<int>(clock.currentTime / 1000) : 0;
}

void QuizRound::FinishRound() {
  playing_ = false;
  // Read before the clock is stopped below, since StopCountDown clears `isStarted` and the result
  // would be 0. With the default points, 4 right answers and 12 s left make 4 * 100 + 12 = 412.
  const int secondsLeft = SecondsLeftOnTheClock();
  score_ += secondsLeft;
  ShowScore();
  if (TimerManager* timers = TimerManager::Instance.Get()) {
    timers->StopCountDown(roundCountDown, false);
  }
  const std::string name = ReaderName();
  if (LeaderboardManager* board = LeaderboardManager::Instance.Get()) {
    board->AddToLeaderboard(name, score_);
    board->SaveLeaderboard();
    board->ShowRows();
  } else {
    Log::Warning("Quiz: no LeaderboardManager to keep the score");
  }
  Write(resultText, fmt::format("¡Ronda terminada, {}! {} de {} bien y {} s de sobra: {} puntos.",
                                name, right_, questionsPerRound, secondsLeft, score_));
  Show(startPanel, true);
  Show(recordsButton, true);
  // Comes last, with `playing_` already false, so a subscriber may start another round from here.
  onRoundComplete.Invoke();
}

void QuizRound::ShowScore() {
  Write(scoreText, fmt::format("Puntos: {}", score_));
}

}  // namespace pelko
