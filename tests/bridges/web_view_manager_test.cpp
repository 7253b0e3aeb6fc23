/*
 * Checks how WebViewManager opens a page, takes its answers, times out and closes, using an engine
 * whose clock moves when a test steps it. The fixture counts the manager's success and fail
 * events. A test that needs a page creates a FakeWebView, which records what was shown and passes
 * on answers and errors on request. Without one, opening does nothing and closing reports "Fail".
 */
#include "bridges/web_view_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/fake_web_view.h"
#include "platform/engine/log.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"
#include "shell/debug_log_manager.h"

namespace pelko {
namespace {

using testing::FakeWebView;

struct WebViewTest : ::testing::Test {
  Engine engine;
  WebViewManager* manager = nullptr;
  int answers = 0;
  int fails = 0;

  // The listeners are attached before the single step at the end, so no event of that first frame
  // can go uncounted.
  WebViewTest() {
    DebugLogManager& console = GameObject::Create("Console").AddComponent<DebugLogManager>();
    console.useDebugLog = true;
    manager = &GameObject::Create("WebView").AddComponent<WebViewManager>();
    manager->onSuccessWebResult.AddListener([this] { ++answers; });
    manager->onFailWebResult.AddListener([this] { ++fails; });
    engine.Step(Engine::kDefaultStep);
  }
};

TEST_F(WebViewTest, WithoutAWebViewOpeningDoesNothingAndClosingAnswersFailAtOnce) {
  GameObject& panel = GameObject::Create("Panel");
  manager->webPanel = &panel.AddComponent<RectTransform>();
  manager->OpenWebView("https://pay.example/card?cardnumber=4509953566233704", 100);
  // 40 seconds is longer than the answer timer, which the timeout test below places between 34.5
  // and 35.5 seconds.
  engine.RunFor(40);
  EXPECT_EQ(fails, 0) << "nothing was opened, so nothing can time out";

  std::string closed;
  manager->CloseWebView([&](const std::string& outcome) { closed = outcome; });
  // No engine step lies between the close and this check, so the callback has to run inside
  // CloseWebView itself.
  EXPECT_EQ(closed, "Fail");
  manager->CloseWebViewTapped();
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(WebViewTest, EachAnswerIsKeptAndRunsTheSuccessListOnceAndTheAnswerTimerStops) {
  FakeWebView view;
  manager->OpenWebView("https://pay.example/card?x=1", 120);
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0].pixelShift, 120);
  view.Answer("primera");
  EXPECT_EQ(manager->currentResult, "primera");
  view.Answer("segunda");
  EXPECT_EQ(manager->currentResult, "segunda");
  EXPECT_EQ(answers, 2);
  engine.RunFor(40);
  EXPECT_EQ(fails, 0) << "a page that answered is not reported as failed";
}

TEST_F(WebViewTest, AnOpeningThatNeverAnswersFailsOnceAfterItsTimerAndAnErrorOnlyLogs) {
  FakeWebView view;
  Log::Capture log;
  manager->OpenWebView("https://pay.example/card?x=1", 0);
  view.Error("no se pudo cargar");
  EXPECT_TRUE(log.Contains("WebView onError: no se pudo cargar"));
  // The two runs bracket the timer: still silent at 34.5 seconds, failed once by 35.5. The error
  // reported just before neither counts as a failure nor stops the timer.
  engine.RunFor(34.5);
  EXPECT_EQ(fails, 0);
  engine.RunFor(1);
  EXPECT_EQ(fails, 1);
  engine.RunFor(40);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(answers, 0);

  // A new opening starts its own timer; a close stops it.
  manager->OpenWebView("https://pay.example/card?x=2", 0);
  engine.RunFor(10);
  manager->OpenWebView("https://pay.example/card?x=3", 0);
  // 10 + 30 = 40 seconds have passed since x=2 opened, beyond its limit, but just 30 since x=3
  // did. Six more seconds take x=3 to 36 and bring the second failure.
  engine.RunFor(30);
  EXPECT_EQ(fails, 1) << "the replaced page's timer went with it";
  engine.RunFor(6);
  EXPECT_EQ(fails, 2);
  manager->OpenWebView("https://pay.example/card?x=4", 0);
  manager->CloseWebViewOnFinish();
  engine.RunFor(40);
  EXPECT_EQ(fails, 2);
}

TEST_F(WebViewTest, TheAddressIsLoggedWithoutItsQueryAndTheAnswerNever) {
  FakeWebView view;
  Log::Capture log;
  manager->OpenWebView("https://pay.example/vudazozovuze/getcardtoken?cardnumber=4509953566233704",
                       42);
  view.Answer("d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(
      log.Contains("OpenWebView: https://pay.example/vudazozovuze/getcardtoken - PixelShift: 42"));
  EXPECT_TRUE(log.Contains("WebView onSuccess: "));
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("4509953566233704"), std::string::npos) << line;
    EXPECT_EQ(line.find("d41d8cd98f00b204e9800998ecf8427e"), std::string::npos) << line;
  }
}

TEST_F(WebViewTest, ClosesAnswerTheCloserOnTheDesktopAndAsAPageAnswerOnThePhone) {
  FakeWebView view;
  std::string closed;
  manager->CloseWebView([&](const std::string& outcome) { closed = outcome; });
  EXPECT_EQ(closed, "Success");
  EXPECT_EQ(answers, 0);

  // With this flag the close comes back as a page answer: the success event runs and the closer's
  // callback leaves its string alone. The string is cleared first so the earlier "Success" can't
  // be mistaken for a new outcome.
  view.closeAnswersAsPage = true;
  closed.clear();
  manager->CloseWebView([&](const std::string& outcome) { closed = outcome; });
  EXPECT_EQ(closed, "");
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(manager->currentResult, "closed");
  EXPECT_EQ(view.closes, 2);
}

TEST_F(WebViewTest, TheTestPageGoesBelowTheButtonStripInScreenPixels) {
  FakeWebView view;
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<RectTransform>();
  // The scale turns canvas units into screen pixels, so the strip's height of 95 becomes 95 × 1.5
  // = 142.5.
  canvasObject.AddComponent<UiCanvas>().scaleFactor = 1.5f;
  GameObject& strip = GameObject::Create("Strip", &canvasObject);
  RectTransform& stripRect = strip.AddComponent<RectTransform>();
  stripRect.anchorMin = stripRect.anchorMax = {0.5f, 0.5f};
  stripRect.sizeDelta = {300, 95};
  EXPECT_EQ(StripHeightInPixels(&stripRect), 143);  // 142.5 rounds up
  EXPECT_EQ(StripHeightInPixels(nullptr), 0);
}

}  // namespace
}  // namespace pelko
