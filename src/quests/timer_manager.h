#pragma once
// Named countdowns configured in the scene, each shown on up to two labels (seconds "ss"
// and hundredths "ff") and each reporting its end through its own callback list; plus the
// conversions between milliseconds, seconds, minutes, hours and days.
//
//   timers->countDownsList[0].OnCountDownEndCallback.Add([] { ... });
//   timers->StartCountDown(1500, 0);     // 0 or less: one minute
//   timers->PauseCountDown(0); timers->PlayCountDown(0);
//   timers->StopCountDown(0, false);     // silently
//   double hours = TimerManager::ConvertDaysToHours(1.5);   // 36
//
// Each running countdown is one step routine that works once per frame on the scaled
// clock. A countdown index outside the list is ignored with a log line. A conversion whose
// result leaves the time span's range (about 29 000 years), or of NaN, returns NaN and
// logs why.

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/widgets/label.h"
#include "shell/manager_singleton.h"

namespace pelko {

using CountDownEndCallback = CallbackList<>;

struct CountDownStructure {
  std::string description;
  float time = 0;         // milliseconds
  float currentTime = 0;  // milliseconds left
  bool isStarted = false;
  bool isPaused = false;
  Ref<Label> secondsText;
  Ref<Label> millisecondsText;
  CountDownEndCallback OnCountDownEndCallback;
};
BOOST_DESCRIBE_STRUCT(CountDownStructure, (),
                      (description, time, currentTime, isStarted, isPaused, secondsText,
                       millisecondsText))

class TimerManager : public Manager<TimerManager> {
 public:
  std::vector<CountDownStructure> countDownsList;
  int currentCountDownInit = 0;

  void StartCountDown(float time, int countDown);
  void StopCountDown(int countDown, bool sendCallback);
  void PauseCountDown(int countDownID);
  void PlayCountDown(int countDownID);
  // For scene buttons: StartCountDown with the countdown's own configured `time`.
  void StartConfiguredCountDown(int countDown);

  [[nodiscard]] static double ConvertMillisecondsToDays(double milliseconds);
  [[nodiscard]] static double ConvertSecondsToDays(double seconds);
  [[nodiscard]] static double ConvertMinutesToDays(double minutes);
  [[nodiscard]] static double ConvertHoursToDays(double hours);
  [[nodiscard]] static double ConvertMillisecondsToHours(double milliseconds);
  [[nodiscard]] static double ConvertSecondsToHours(double seconds);
  [[nodiscard]] static double ConvertMinutesToHours(double minutes);
  [[nodiscard]] static double ConvertDaysToHours(double days);
  [[nodiscard]] static double ConvertMillisecondsToMinutes(double milliseconds);
  [[nodiscard]] static double ConvertSecondsToMinutes(double seconds);
  [[nodiscard]] static double ConvertHoursToMinutes(double hours);
  [[nodiscard]] static double ConvertDaysToMinutes(double days);
  [[nodiscard]] static double ConvertMillisecondsToSeconds(double milliseconds);
  [[nodiscard]] static double ConvertMinutesToSeconds(double minutes);
  [[nodiscard]] static double ConvertHoursToSeconds(double hours);
  [[nodiscard]] static double ConvertDaysToSeconds(double days);
  [[nodiscard]] static double ConvertSecondsToMilliseconds(double seconds);
  [[nodiscard]] static double ConvertMinutesToMilliseconds(double minutes);
  [[nodiscard]] static double ConvertHoursToMilliseconds(double hours);
  [[nodiscard]] static double ConvertDaysToMilliseconds(double days);

  BOOST_DESCRIBE_CLASS(TimerManager, (),
                       (dontDestroyOnLoad, countDownsList, currentCountDownInit,
                        StartConfiguredCountDown, PauseCountDown, PlayCountDown),
                       (), ())

 private:
  Routine CountDownProcess(int countDown);
  [[nodiscard]] CountDownStructure* Find(int countDown, std::string_view caller);

  std::vector<RoutineHandle> routines_;  // by countdown index
};

}  // namespace pelko
