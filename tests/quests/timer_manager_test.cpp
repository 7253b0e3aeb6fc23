/*
 * Steps the engine in 100 ms frames and reads what a TimerManager does to two countdowns: label
 * text, remaining time, the started flag and the end callbacks. A started countdown lowers its
 * time and rewrites its labels each frame until it reaches zero or is stopped, and it must be idle
 * before a new length is accepted. The last tests call the static conversions, which need no
 * engine and pass through whole milliseconds, giving NaN for what a time span cannot hold.
 */
#include "quests/timer_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace pelko {
namespace {

// Frames of 100 ms keep the label sequence short and exact.
constexpr float kFrame = 0.1f;

struct TimerTest : ::testing::Test {
  Engine engine;
  TimerManager* timers = nullptr;
  // Counts end callbacks by countdown index. Written with parentheses because braces around 2 and
  // 0 would make the two elements 2 and 0 instead of two zeros.
  std::vector<int> ends = std::vector<int>(2, 0);

  TimerTest() {
    GameObject& root = GameObject::Create("Timers");
    timers = &root.AddComponent<TimerManager>();
    timers->countDownsList.resize(2);
    for (std::size_t i = 0; i < 2; ++i) {
      CountDownStructure& entry = timers->countDownsList[i];
      entry.secondsText = &GameObject::Create("Seconds", &root).AddComponent<Label>();
      entry.millisecondsText = &GameObject::Create("Hundredths", &root).AddComponent<Label>();
      // The index is captured by value, since the loop variable is gone by the time the callback
      // runs.
      entry.OnCountDownEndCallback.Add([this, i] { ++ends[i]; });
    }
    engine.Step(kFrame);
  }

  std::string Shown(int countDown) {
    const CountDownStructure& entry = timers->countDownsList[static_cast<std::size_t>(countDown)];
    return entry.secondsText->text + ":" + entry.millisecondsText->text;
  }
};

TEST_F(TimerTest, ACountdownShowsSecondsAndHundredthsFrameByFrameThenEndsOnce) {
  // The first frame leaves 1400 ms, shown as 01:40, and the fifteenth reaches 00:00. The five
  // frames after it prove that the labels stay put and the callback is not raised again.
  timers->StartCountDown(1500, 0);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 20; ++frame) {
    engine.Step(kFrame);
    shown.push_back(Shown(0));
  }
  const std::vector<std::string> expected = {
      "01:40", "01:30", "01:20", "01:10", "01:00", "00:90", "00:80", "00:70", "00:60", "00:50",
      "00:40", "00:30", "00:20", "00:10", "00:00", "00:00", "00:00", "00:00", "00:00", "00:00"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ends[0], 1);
  EXPECT_FALSE(timers->countDownsList[0].isStarted);
}

TEST_F(TimerTest, LongCountdownsShowOnlyTheSecondsComponent) {
  timers->StartCountDown(0, 0);  // one minute
  // A length of 0 became 60000 ms. The time field holds this full length, not what is left, so it
  // shows whether a second start was taken.
  EXPECT_EQ(timers->countDownsList[0].time, 60000);
  engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "59:90");
  timers->StartCountDown(5000, 0);  // running: ignored, length kept
  EXPECT_EQ(timers->countDownsList[0].time, 60000);

  // Needed because a running countdown ignores a new start.
  timers->StopCountDown(0, false);
  timers->StartCountDown(61000, 0);
  engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "00:90");  // 1 min 0.9 s: the minute is not shown
}

TEST_F(TimerTest, StopEndsSilentlyOrWithTheCallbackAndIdleStopsDoNothing) {
  timers->StopCountDown(0, true);  // idle
  EXPECT_EQ(ends[0], 0);
  timers->StartCountDown(1000, 0);
  engine.Step(kFrame);
  timers->StopCountDown(0, false);
  EXPECT_EQ(ends[0], 0);
  EXPECT_EQ(Shown(0), "00:90");  // the labels keep their last text
  engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "00:90");
  // One frame was counted, 1000 - 100 = 900, and the frame after the stop took nothing off. The
  // tolerance allows for the float frame length.
  EXPECT_NEAR(timers->countDownsList[0].currentTime, 900, 0.01);

  timers->StartCountDown(1000, 0);
  engine.Step(kFrame);
  timers->StopCountDown(0, true);
  // The first stop already left the countdown idle, so this one must not raise the callback a
  // second time.
  timers->StopCountDown(0, true);
  EXPECT_EQ(ends[0], 1);
}

TEST_F(TimerTest, StoppingOneCountdownLeavesTheOtherRunningToItsEnd) {
  timers->StartCountDown(300, 0);
  timers->StartCountDown(500, 1);
  engine.Step(kFrame);
  timers->StopCountDown(0, false);
  // With the frame above this makes seven, more than the five that 500 ms need, so countdown 1 has
  // ended while the stopped one stays silent.
  for (int frame = 0; frame < 6; ++frame) engine.Step(kFrame);
  EXPECT_EQ(ends, (std::vector<int>{0, 1}));
  EXPECT_EQ(Shown(1), "00:00");
}

TEST_F(TimerTest, APauseHoldsTimeAndLabelsAndPlayContinues) {
  timers->StartCountDown(1000, 0);
  engine.Step(kFrame);
  // The routine samples the flag before each frame's wait: a pause set between frames
  // lets one more frame count, and so does a play.
  timers->PauseCountDown(0);
  // The first of these frames still counts, 900 to 800, and the other four hold. After the play,
  // one frame holds at 800 and the next shows 700; six more leave 100 and the seventh ends it.
  for (int frame = 0; frame < 5; ++frame) engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "00:80");
  EXPECT_NEAR(timers->countDownsList[0].currentTime, 800, 0.01);
  timers->PlayCountDown(0);
  engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "00:80");
  engine.Step(kFrame);
  EXPECT_EQ(Shown(0), "00:70");
  for (int frame = 0; frame < 6; ++frame) engine.Step(kFrame);
  EXPECT_EQ(ends[0], 0);
  engine.Step(kFrame);
  EXPECT_EQ(ends[0], 1);
}

TEST_F(TimerTest, IndicesOutsideTheListAreIgnoredWithALogLine) {
  Log::Capture log;
  timers->StartCountDown(1000, 2);
  timers->StopCountDown(-1, true);
  timers->PauseCountDown(7);
  timers->PlayCountDown(7);
  EXPECT_TRUE(log.Contains("no countdown 2"));
  EXPECT_TRUE(log.Contains("no countdown -1"));
}

struct ConversionCase {
  double (*convert)(double);
  double input;
  double output;
};

TEST(TimeConversions, EveryConversionGoesThroughWholeMilliseconds) {
  // The rounding rows show the path: 0.0005 s is 0.5 ms and becomes 1, while 2.5 ms becomes 3 and
  // so 0.003 s. Rounding halves to even would give 0 and 2.
  const std::vector<ConversionCase> cases = {
      {TimerManager::ConvertMillisecondsToDays, 86400000, 1},
      {TimerManager::ConvertSecondsToDays, 43200, 0.5},
      {TimerManager::ConvertMinutesToDays, 2880, 2},
      {TimerManager::ConvertHoursToDays, 6, 0.25},
      {TimerManager::ConvertMillisecondsToHours, 5400000, 1.5},
      {TimerManager::ConvertSecondsToHours, 7200, 2},
      {TimerManager::ConvertMinutesToHours, 90, 1.5},
      {TimerManager::ConvertDaysToHours, 1.5, 36},
      {TimerManager::ConvertMillisecondsToMinutes, 30000, 0.5},
      {TimerManager::ConvertSecondsToMinutes, 150, 2.5},
      {TimerManager::ConvertHoursToMinutes, 0.75, 45},
      {TimerManager::ConvertDaysToMinutes, 1, 1440},
      {TimerManager::ConvertMillisecondsToSeconds, 1234, 1.234},
      {TimerManager::ConvertMinutesToSeconds, 2.5, 150},
      {TimerManager::ConvertHoursToSeconds, 1, 3600},
      {TimerManager::ConvertDaysToSeconds, 2, 172800},
      {TimerManager::ConvertSecondsToMilliseconds, 0.0004, 0},  // whole milliseconds only
      {TimerManager::ConvertSecondsToMilliseconds, 0.0005, 1},  // halves away from zero
      {TimerManager::ConvertSecondsToMilliseconds, -0.0005, -1},
      {TimerManager::ConvertSecondsToMilliseconds, -0.0004, 0},
      {TimerManager::ConvertMillisecondsToSeconds, 1.5, 0.002},
      {TimerManager::ConvertMillisecondsToSeconds, 2.5, 0.003},
      {TimerManager::ConvertMinutesToMilliseconds, 1.5, 90000},
      {TimerManager::ConvertHoursToMilliseconds, 2, 7200000},
      {TimerManager::ConvertDaysToMilliseconds, 1, 86400000},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_DOUBLE_EQ(cases[i].convert(cases[i].input), cases[i].output) << "case " << i;
  }
}

TEST(TimeConversions, ResultsOutsideTheSpansRangeAreNaNAndLogged) {
  Log::Capture log;
  // This is about 9.5e14 ms, outside the range, while the 10 000 000 days below are 8.64e14 ms and
  // still fit.
  EXPECT_TRUE(std::isnan(TimerManager::ConvertDaysToHours(11000000)));  // ~30 000 years
  EXPECT_TRUE(std::isnan(TimerManager::ConvertDaysToHours(-11000000)));
  EXPECT_TRUE(std::isnan(TimerManager::ConvertSecondsToDays(1e300)));
  // NaN compares false with everything, so a plain "greater than the limit" test would not catch
  // it.
  EXPECT_TRUE(std::isnan(TimerManager::ConvertSecondsToDays(std::nan(""))));
  EXPECT_TRUE(log.Contains("outside the range of a time span"));
  // The largest span still converts: 10 000 000 days are about 27 000 years.
  EXPECT_DOUBLE_EQ(TimerManager::ConvertDaysToHours(10000000), 240000000);
}

}  // namespace
}  // namespace pelko
