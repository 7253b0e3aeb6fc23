/*
 * Exercises the bridge to the phone's own functions: alert dialogs, screenshot sharing, the
 * elapsed time and the web view. Requests that answer take a handler, and the fixture's handler
 * appends the number to one list, so a test reads both the outcomes and their order from it. The
 * share sheet is a recorder and the screen is a small display, and a screenshot needs one engine
 * step before it is taken and shared.
 */
#include "bridges/mobile_plugins_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../services/service_test_scene.h"
#include "../support/fake_web_view.h"
#include "../support/temp_folder.h"
#include "platform/engine/log.h"
#include "platform/native/share_sheet.h"
#include "platform/screen/screen_display.h"
#include "platform/store/platform_info.h"

namespace pelko {
namespace {

struct PluginsTest : ::testing::Test {
  Engine engine;
  ScreenDisplay display{engine, 108, 192};
  testing::TempFolder temp;
  ShareSheet::Recorder sheet;
  std::unique_ptr<testing::ServiceScene> scene;
  MobilePluginsManager* plugins = nullptr;
  std::vector<int> answers;

  PluginsTest() {
    PlatformInfo info = PlatformInfo::Current();
    // The temporary cache points into a folder of the test's own.
    info.folders.temporaryCache = temp.path() / "cache";
    PlatformInfo::SetCurrent(info);
    // The flag is static, so one left set by an earlier test would make the first share here
    // abort.
    MobilePluginsManager::isSharingScreenshot = false;
    scene = std::make_unique<testing::ServiceScene>(engine, false);
    plugins = &scene->Add<MobilePluginsManager>("Plugins");
  }
  MobilePluginsManager::IntHandler Record() {
    return [this](int value) { answers.push_back(value); };
  }
};

// The parts go in year first and come out month first, with values below ten padded: month 1 and
// day 5 give "01//05".
TEST(ScreenshotTimeStamp, HasTwoSeparatorsBetweenMonthAndDay) {
  EXPECT_EQ(ScreenshotTimeStamp({2026, 12, 20, 2, 45, 0, 0}), "12//20/2026 02:45:00");
  EXPECT_EQ(ScreenshotTimeStamp({2027, 1, 5, 23, 9, 7, 0}), "01//05/2027 23:09:07");
}

TEST_F(PluginsTest, AnAlertNeedsThreeTextsAndItsButtonsAnswerWithTheirIndex) {
  Log::Capture log;
  plugins->showAlertDialog({"Título", "Mensaje"}, Record());
  EXPECT_TRUE(log.Contains("Alertview requires at least 3 strings"));
  EXPECT_FALSE(scene->BoxOpen());

  plugins->showAlertDialog({"Título", "Mensaje", "Sí", "No"}, Record());
  ASSERT_TRUE(scene->BoxOpen());
  EXPECT_EQ(scene->BoxTitle(), "Título");
  EXPECT_TRUE(scene->BoxAsks());
  scene->box->NoButton();
  plugins->showAlertDialog({"Aviso", "Listo", "OK"}, Record());
  EXPECT_FALSE(scene->BoxAsks());
  scene->box->YesButton();
  // "No" is the fourth text and answers 1, "OK" is the third and answers 0. The call with two
  // texts gave no answer.
  EXPECT_EQ(answers, (std::vector<int>{1, 0}));
  EXPECT_TRUE(log.Contains("Button tapped: 1"));
}

TEST_F(PluginsTest, AScreenshotGoesToTheShareSheetAndASecondShareWorksOnceTheFirstEnded) {
  Log::Capture log;
  plugins->ShareScreenshot("Pelko screenshot", Record());
  // The first share is still waiting for its frame, so this one is dropped. Its handler is not
  // called either: after the step there is one answer, not two.
  plugins->ShareScreenshot("otra", Record());
  EXPECT_TRUE(log.Contains("Already sharing screenshot - aborting"));
  engine.Step(Engine::kDefaultStep);
  ASSERT_EQ(answers, std::vector<int>{1});
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].text, "Pelko screenshot");
  EXPECT_TRUE(std::filesystem::is_regular_file(sheet.shared[0].filePath));
  EXPECT_TRUE(log.Contains("Image Size: 108 x 192"));
  EXPECT_FALSE(MobilePluginsManager::isSharingScreenshot);

  plugins->ShareScreenshot("Pelko screenshot", Record());
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(answers, (std::vector<int>{1, 1}));
  EXPECT_EQ(sheet.shared.size(), 2u);
}

TEST_F(PluginsTest, TheElapsedTimeRunsOnAndAClosedWebViewAnswersItsOutcome) {
  const double first = plugins->getElapsedTime();
  EXPECT_GT(first, 0);
  EXPECT_GE(plugins->getElapsedTime(), first);

  plugins->CloseWebView(Record());  // no web view here
  EXPECT_EQ(answers, std::vector<int>{0});
  // From here on the fake view takes the calls, and closing answers 1 instead of 0.
  testing::FakeWebView view;
  plugins->OpenWebView("https://example.org/prueba", 100);
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0].pixelShift, 100);
  plugins->CloseWebView(Record());
  EXPECT_EQ(answers, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace pelko
