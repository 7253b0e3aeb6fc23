#include "shell/debug_log_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/local_time.h"
#include "platform/engine/log.h"

namespace pelko {
namespace {

struct DebugLogManagerTest : ::testing::Test {
  Engine engine;
  ScopedLocalTime clock{LocalDateTime{2026, 12, 20, 2, 30, 32, 0}};
  DebugLogManager& console = GameObject::Create("Console").AddComponent<DebugLogManager>();
};

TEST_F(DebugLogManagerTest, EntriesCarryTheLocalDateAndTimeAndAnEmptyLine) {
  console.useDebugLog = true;
  Log::Capture log;
  console.AddToLogText(false, "RequestSignIn");
  console.AddToLogText(false, "SignIn Success");
  EXPECT_EQ(console.logText(),
            "[12/20/2026 02:30:32] - RequestSignIn\n\n"
            "[12/20/2026 02:30:32] - SignIn Success\n\n");
  // The platform log gets each entry alone, not the whole log.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("[12/20/2026 02:30:32] - SignIn Success"));
  EXPECT_FALSE(log.Contains("RequestSignIn\n\n[12"));
}

TEST_F(DebugLogManagerTest, DateAndTimeAreZeroPaddedOnATwentyFourHourClock) {
  EXPECT_EQ(FormatDateTime({2027, 1, 5, 23, 4, 9, 999}), "01/05/2027 23:04:09");
  EXPECT_EQ(FormatDateTime({2026, 12, 20, 0, 0, 0, 0}), "12/20/2026 00:00:00");
}

TEST_F(DebugLogManagerTest, ResetReplacesTheLogAndCleanTextEmptiesIt) {
  console.useDebugLog = true;
  console.AddToLogText(false, "old");
  console.AddToLogText(true, "fresh");
  EXPECT_EQ(console.logText(), "[12/20/2026 02:30:32] - fresh\n\n");
  console.CleanText();
  EXPECT_EQ(console.logText(), "");
}

TEST_F(DebugLogManagerTest, SwitchedOffConsoleWritesNothingAnywhere) {
  Log::Capture log;
  console.AddToLogText(false, "ignored");
  LogToConsole("ignored too");
  EXPECT_EQ(console.logText(), "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LogToConsole, WithoutAConsoleDoesNothing) {
  Engine engine;
  Log::Capture log;
  LogToConsole("nobody listens");
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace pelko
