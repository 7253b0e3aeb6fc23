/*
 * Runs countdowns as frame-driven routines and converts between time units. StartCountDown marks
 * the entry as started and launches CountDownProcess, which lowers `currentTime` on unpaused
 * frames, writes the labels and, at zero, ends through StopCountDown, the same path a caller uses
 * to cut it short. The entry's flags are the shared state: pausing just sets one that the routine
 * reads. `routines_` matches `countDownsList` by index, so reordering the list while countdowns
 * run would mismatch them.
 */
#include "quests/timer_manager.h"

#include <cmath>
#include <limits>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "quests/time_span.h"

namespace pelko {

namespace {

constexpr float kDefaultCountDownMilliseconds = 60000;

void WriteLabel(const Ref<Label>& label, const std::string& text) {
  if (Label* shown = label.Get()) shown->SetText(text);
}

// The amount passes through a TimeSpan, so it is rounded to whole milliseconds before the
// division. A failure comes back as NaN, which compares unequal even to itself, so a caller has to
// test for it with std::isnan.
double Convert(double amount, TimeUnit from, TimeUnit to) {
  Result<TimeSpan> span = TimeSpan::From(amount, from);
  if (!span) {
    Log::Error("Time conversion of {}: {}", amount, span.error());
    return std::numeric_limits<double>::quiet_NaN();
  }
  return span->Total(to);
}

}  // namespace

CountDownStructure* TimerManager::Find(int countDown, std::string_view caller) {
  if (countDown < 0 || static_cast<std::size_t>(countDown) >= countDownsList.size()) {
    Log::Warning("{}: no countdown {} (there are {})", caller, countDown, countDownsList.size());
    return nullptr;
  }
  return &countDownsList[static_cast<std::size_t>(countDown)];
}

// A running countdown keeps its time and its routine; to restart one, call StopCountDown first.
void TimerManager::StartCountDown(float time, int countDown) {
  CountDownStructure* entry = Find(countDown, "StartCountDown");
  if (entry == nullptr || entry->isStarted) return;
  // Written back to the entry, so a later StartConfiguredCountDown repeats the last time used. NaN
  // fails the comparison too and gets the default.
  entry->time = time > 0 ? time : kDefaultCountDownMilliseconds;
  entry->isStarted = true;
  // Grown on demand, as the list may have gained entries since the last start; existing handles
  // keep their index.
  if (routines_.size() < countDownsList.size()) routines_.resize(countDownsList.size());
  routines_[static_cast<std::size_t>(countDown)] = StartRoutine(CountDownProcess(countDown));
}

void TimerManager::StartConfiguredCountDown(int countDown) {
  if (const CountDownStructure* entry = Find(countDown, "StartConfiguredCountDown")) {
    StartCountDown(entry->time, countDown);
  }
}

// Loads `currentTime` from `time`, then loses one frame's length per pass until nothing is left.
// If the entry disappears from the list during a wait, the routine ends without touching labels or
// sending the callback.
Routine TimerManager::CountDownProcess(int countDown) {
  // By index after every wait: the list is the scene's, and may be replaced meanwhile.
  const auto entry = [this, countDown]() -> CountDownStructure* {
    const auto index = static_cast<std::size_t>(countDown);
    return index < countDownsList.size() ? &countDownsList[index] : nullptr;
  };
  entry()->currentTime = entry()->time;
  while (entry() != nullptr && entry()->currentTime > 0) {
    // Read before the wait, so a pause set during the wait takes hold on the next pass and the
    // frame in between still counts.
    const bool paused = entry()->isPaused;
    co_await NextFrame();
    CountDownStructure* running = entry();
    if (running == nullptr) co_return;
    if (paused) continue;
    // deltaTime is in seconds: a frame of 0.016 s takes off 16 ms.
    running->currentTime -= Time::deltaTime() * 1000;
    // The labels follow the span's rounding to whole milliseconds; the countdown's own
    // time stays a float so that short frames still add up.
    if (Result<TimeSpan> left = TimeSpan::From(running->currentTime, TimeUnit::Milliseconds)) {
      WriteLabel(running->secondsText, FormatSeconds(*left));
      WriteLabel(running->millisecondsText, FormatHundredths(*left));
    }
  }
  if (CountDownStructure* ended = entry()) {
    // The last frame can overshoot zero, and the formats show magnitudes: 40 ms left minus an 80
    // ms frame is -40 ms, written as "04" hundredths. These writes follow with no wait between and
    // leave both labels at zero.
    WriteLabel(ended->secondsText, "00");
    WriteLabel(ended->millisecondsText, "00");
    StopCountDown(countDown, true);
  }
}

void TimerManager::StopCountDown(int countDown, bool sendCallback) {
  CountDownStructure* entry = Find(countDown, "StopCountDown");
  // A countdown that has already ended is left alone, so one run does not send its end callback
  // twice.
  if (entry == nullptr || !entry->isStarted) return;
  entry->isStarted = false;
  // Without this, a countdown stopped while paused would stand still on its next start.
  entry->isPaused = false;
  // The routine goes before the callback, so that a subscriber may start the countdown
  // again. One that ran out calls this from its own last step and ends by itself.
  if (static_cast<std::size_t>(countDown) < routines_.size()) {
    RoutineHandle& routine = routines_[static_cast<std::size_t>(countDown)];
    if (entry->currentTime > 0) StopRoutine(routine);
    routine = {};
  }
  if (sendCallback && !entry->OnCountDownEndCallback.empty()) {
    entry->OnCountDownEndCallback.Invoke();
  }
}

// Sets the flag even on a countdown that is not running. StartCountDown does not clear it, so such
// a countdown holds at its full time until PlayCountDown.
void TimerManager::PauseCountDown(int countDownID) {
  if (CountDownStructure* entry = Find(countDownID, "PauseCountDown")) entry->isPaused = true;
}

void TimerManager::PlayCountDown(int countDownID) {
  if (CountDownStructure* entry = Find(countDownID, "PlayCountDown")) entry->isPaused = false;
}

// This and the conversions below just name a pair of units for Convert, and the result keeps its
// fraction: 43 200 000 ms gives 0.5 days.
double TimerManager::ConvertMillisecondsToDays(double milliseconds) {
  return Convert(milliseconds, TimeUnit::Milliseconds, TimeUnit::Days);
}
double TimerManager::ConvertSecondsToDays(double seconds) {
  return Convert(seconds, TimeUnit::Seconds, TimeUnit::Days);
}
double TimerManager::ConvertMinutesToDays(double minutes) {
  return Convert(minutes, TimeUnit::Minutes, TimeUnit::Days);
}
double TimerManager::ConvertHoursToDays(double hours) {
  return Convert(hours, TimeUnit::Hours, TimeUnit::Days);
}
double TimerManager::ConvertMillisecondsToHours(double milliseconds) {
  return Convert(milliseconds, TimeUnit::Milliseconds, TimeUnit::Hours);
}
double TimerManager::ConvertSecondsToHours(double seconds) {
  return Convert(seconds, TimeUnit::Seconds, TimeUnit::Hours);
}
double TimerManager::ConvertMinutesToHours(double minutes) {
  return Convert(minutes, TimeUnit::Minutes, TimeUnit::Hours);
}
double TimerManager::ConvertDaysToHours(double days) {
  return Convert(days, TimeUnit::Days, TimeUnit::Hours);
}
double TimerManager::ConvertMillisecondsToMinutes(double milliseconds) {
  return Convert(milliseconds, TimeUnit::Milliseconds, TimeUnit::Minutes);
}
double TimerManager::ConvertSecondsToMinutes(double seconds) {
  return Convert(seconds, TimeUnit::Seconds, TimeUnit::Minutes);
}
double TimerManager::ConvertHoursToMinutes(double hours) {
  return Convert(hours, TimeUnit::Hours, TimeUnit::Minutes);
}
double TimerManager::ConvertDaysToMinutes(double days) {
  return Convert(days, TimeUnit::Days, TimeUnit::Minutes);
}
double TimerManager::ConvertMillisecondsToSeconds(double milliseconds) {
  return Convert(milliseconds, TimeUnit::Milliseconds, TimeUnit::Seconds);
}
double TimerManager::ConvertMinutesToSeconds(double minutes) {
  return Convert(minutes, TimeUnit::Minutes, TimeUnit::Seconds);
}
double TimerManager::ConvertHoursToSeconds(double hours) {
  return Convert(hours, TimeUnit::Hours, TimeUnit::Seconds);
}
double TimerManager::ConvertDaysToSeconds(double days) {
  return Convert(days, TimeUnit::Days, TimeUnit::Seconds);
}
// Results in milliseconds are whole numbers because of the rounding in the span: 0.0126 s gives
// 13, not 12.6.
double TimerManager::ConvertSecondsToMilliseconds(double seconds) {
  return Convert(seconds, TimeUnit::Seconds, TimeUnit::Milliseconds);
}
double TimerManager::ConvertMinutesToMilliseconds(double minutes) {
  return Convert(minutes, TimeUnit::Minutes, TimeUnit::Milliseconds);
}
double TimerManager::ConvertHoursToMilliseconds(double hours) {
  return Convert(hours, TimeUnit::Hours, TimeUnit::Milliseconds);
}
double TimerManager::ConvertDaysToMilliseconds(double days) {
  return Convert(days, TimeUnit::Days, TimeUnit::Milliseconds);
}

}  // namespace pelko
