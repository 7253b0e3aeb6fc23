#pragma once
// A round of the quiz as the app plays it: `questionsPerRound` questions one after the
// other against the round clock (a TimerManager countdown, shown in seconds and hundredths,
// paused between questions). The score is `pointsPerRightAnswer` per right answer plus the
// whole seconds left on the round clock at the end; it goes to the leaderboard under the
// reader's first name (else the user name, else `defaultReaderName`), which is saved.
//
//   round.StartRound();    // the "Empezar" button
//   round.NextQuestion();  // the "Siguiente pregunta" button, after each answer
//
// onRightAnswer and onRoundComplete let the scene count them elsewhere (the quests).

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"

namespace pelko {

class Label;
class QuestionsManager;

class QuizRound : public Behaviour {
 public:
  int questionsPerRound = 5;
  int pointsPerRightAnswer = 100;
  int roundCountDown = 0;  // the TimerManager countdown of the round clock
  float roundMilliseconds = 60000;
  Ref<GameObject> startPanel;
  Ref<GameObject> nextButton;
  Ref<GameObject> recordsButton;
  Ref<Label> progressText;
  Ref<Label> resultText;
  Ref<Label> scoreText;
  std::string defaultReaderName = "Lector";
  std::string rightText = "¡Correcto!";
  std::string wrongText = "Esa no era. ¡Sigue intentando!";
  std::string timeOutText = "¡Se acabó el tiempo!";
  EventList<> onRightAnswer;
  EventList<> onRoundComplete;

  void StartRound();
  void NextQuestion();

  [[nodiscard]] int score() const { return score_; }
  [[nodiscard]] bool playing() const { return playing_; }
  // Who the score is written for.
  [[nodiscard]] std::string ReaderName() const;

  BOOST_DESCRIBE_CLASS(QuizRound, (),
                       (questionsPerRound, pointsPerRightAnswer, roundCountDown, roundMilliseconds,
                        startPanel, nextButton, recordsButton, progressText, resultText, scoreText,
                        defaultReaderName, rightText, wrongText, timeOutText, onRightAnswer,
                        onRoundComplete, StartRound, NextQuestion),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnAnswer(bool right);
  void FinishRound();
  void ShowScore();
  [[nodiscard]] int SecondsLeftOnTheClock() const;

  Ref<QuestionsManager> quiz_;
  int asked_ = 0;
  int right_ = 0;
  int score_ = 0;
  bool playing_ = false;
};

}  // namespace pelko
