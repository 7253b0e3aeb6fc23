// ctest runs each test in a process of its own; a run of the whole binary in one process
// (--gtest_shuffle, --gtest_repeat, a debugger) must see the same thing. Each test here
// ends with the process-wide state it started with: the current settings, the platform's
// folders, the screen size and the simulated tracker's camera and feed.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/tracker/simulated_tracker.h"
#include "platform/widgets/screen_size.h"

namespace pelko::testing {
namespace {

class RestoreProcessState final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    settings_ = Settings::Current();
    platform_ = PlatformInfo::Current();
    screen_ = {Screen::width(), Screen::height()};
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    if (settings_) Settings::SetCurrent(*std::exchange(settings_, std::nullopt));
    if (platform_) PlatformInfo::SetCurrent(*std::exchange(platform_, std::nullopt));
    Screen::SetResolution(screen_.x, screen_.y);
    SimulatedTracker::SetCameraPresent(true);
    SimulatedTracker::ClearFeed();
  }

 private:
  std::optional<Settings> settings_;
  std::optional<PlatformInfo> platform_;
  struct {
    int x = Screen::kDefaultWidth, y = Screen::kDefaultHeight;
  } screen_;
};

// Registered before main runs; the listener list owns it.
[[maybe_unused]] const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreProcessState);
  return true;
}();

}  // namespace
}  // namespace pelko::testing
