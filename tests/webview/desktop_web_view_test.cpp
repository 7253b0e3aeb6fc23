// The desktop web view with the real browser engine, under a virtual display (Xvfb),
// loading the reference site's card-token page and getting what its script posts.
#include "platform/web/desktop_web_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../site/site_process.h"
#include "../support/child_process.h"
#include "../support/temp_folder.h"

namespace pelko {
namespace {

using site::testing::kPayingCard;

// Builds the form fields for the card page, with only the card number varying. Values are
// percent-encoded: the holder is "APRO & Co", and a bare & would end that field and start another.
std::string CardQuery(const std::string& card) {
  return "email=comprador%40example.com&cardnumber=" + card +
         "&securitycode=737&cardexpirationmonth=11&cardexpirationyear=2099"
         "&cardholdername=APRO%20%26%20Co&doctype=DNI&docnumber=30111222";
}

// One display, one browser and one site per test (each test is its own process).
struct DesktopWebViewTest : ::testing::Test {
  // With -displayfd 1 the server picks a free display number and writes it to its standard output,
  // where SetUp reads it. Tests running side by side therefore do not compete for a number. The
  // server and the site are declared before the view, so they are destroyed after it.
  testing::ChildProcess xvfb{
      {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}};
  testing::TempFolder home;
  site::testing::SiteProcess site;
  // Engine and view are optional so that they can be made in SetUp, once the environment points at
  // the virtual display.
  std::optional<Engine> engine;
  std::optional<DesktopWebView> view;

  std::vector<std::string> answers;
  std::vector<std::string> errors;

  void SetUp() override {
    std::optional<std::string> display;
    if (xvfb.started()) display = xvfb.ReadLine(std::chrono::seconds(15));
    // A machine without a working Xvfb skips these tests; a site that fails to start is a real
    // failure.
    if (!display || display->empty()) GTEST_SKIP() << "Xvfb could not start here";
    ASSERT_TRUE(site.Started()) << site.Log();
    // A display number such as 7 becomes ":7". The Wayland variable is removed so that a desktop
    // session on the machine is not used instead.
    setenv("DISPLAY", (":" + *display).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // Whatever the browser would keep goes here, where the test can look.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
      setenv(name, home.path().c_str(), 1);
    engine.emplace();
    view.emplace(
        [] {
          return std::optional<ScreenPlacement>(ScreenPlacement{{100, 50, 540, 960}, 0.5f});
        },
        *engine);
  }

  WebViewCallback Recording() {
    return {.onSuccess = [this](const std::string& text) { answers.push_back(text); },
            .onError = [this](const std::string& text) { errors.push_back(text); }};
  }

  // Frames until something answers; the browser works in real time meanwhile.
  bool RunUntilAnswered(std::size_t count = 1) {
    // The deadline uses real time, because the browser does not follow the engine's simulated
    // clock. The count covers answers and errors together, including earlier ones, so a test
    // waiting for its second page passes 2.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answers.size() + errors.size() < count) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine->Step(Engine::kDefaultStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

TEST_F(DesktopWebViewTest, TheCardPagePostsItsTokenUnseenThenFailForBadDataAndKeepsNothing) {
  ASSERT_TRUE(view->CanShow());
  // Shifted by a whole screen, as payments open it: nothing to see, the page still runs.
  view->Show(
      site.Url() + "/vudazozovuze/getcardtoken?requestType=getCardToken&" + CardQuery(kPayingCard),
      1920, Recording());
  EXPECT_FALSE(view->windowShown());
  ASSERT_TRUE(RunUntilAnswered()) << "no answer within a minute";
  ASSERT_TRUE(errors.empty()) << errors[0];
  // The token is copied because the later search through the files still needs it after another
  // answer has arrived.
  const std::string token = answers[0];
  EXPECT_EQ(token.size(), 32u) << token;
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;

  // A card number of "12" is bad data, not a loading error, so the page's "fail" arrives through
  // onSuccess and lands in answers.
  view->Show(site.Url() + "/vudazozovuze/getcardtoken?requestType=getCardToken&" + CardQuery("12"),
             1920, Recording());
  ASSERT_TRUE(RunUntilAnswered(2));
  EXPECT_EQ(answers.back(), "fail");
  // The view is destroyed before the search, so files written while it closes are covered too.
  view.reset();

  // The browser's data lived in memory only: no file it left holds the card or the token.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
    // HOME and the XDG folders all point here. Files are read as raw bytes, since a browser's
    // files need not be text.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.find(kPayingCard), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(token), std::string::npos) << entry.path();
  }
}

TEST_F(DesktopWebViewTest, AShownPageLiesBelowTheShiftAndClosesWhenItAnswersOrIsClosed) {
  // The shift of 200 leaves part of the page on the screen, unlike the 1920 used above.
  view->Show(site.Url() + "/labs/cardtoken/?" + CardQuery(kPayingCard), 200, Recording());
  EXPECT_TRUE(view->windowShown()) << "a page below a button strip is seen";
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_EQ(answers[0].size(), 32u);
  EXPECT_FALSE(view->windowShown()) << "the page's work is done";

  view->Show(site.Url() + "/labs/cardtoken/?" + CardQuery(kPayingCard), 200, Recording());
  std::string closed;
  // Closed before any frame has run, so the page cannot have answered. The outcome is checked
  // straight after the call, which means onClosed runs inside Close.
  view->Close({.onClosed = [&](const std::string& outcome) { closed = outcome; }});
  EXPECT_EQ(closed, "Success");
  EXPECT_FALSE(view->windowShown());
  engine->RunFor(1);
  // The one answer is from the first page.
  EXPECT_EQ(answers.size(), 1u) << "a closed page answers nothing";
}

TEST_F(DesktopWebViewTest, APageThatCannotLoadReportsAnErrorWithoutItsAddress) {
  // Takes what follows the last colon, so an address ending in ":8080" gives "8080". It is read
  // before the site stops; afterwards the same port refuses the connection.
  const std::string port = site.Url().substr(site.Url().rfind(':') + 1);
  site.Stop();
  view->Show("http://127.0.0.1:" + port + "/vudazozovuze/getcardtoken?cardnumber=" + kPayingCard, 0,
             Recording());
  ASSERT_TRUE(RunUntilAnswered());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(answers.empty());
  // The address holds the card number in its query, so an error that quoted the address would
  // reveal it.
  EXPECT_EQ(errors[0].find(kPayingCard), std::string::npos) << errors[0];
  EXPECT_FALSE(view->windowShown());
}

// No display is needed: a refused address never reaches the browser.
TEST(DesktopWebViewPolicy, AddressesTheAppsPolicyRefusesAreNeverLoadedAndSayWhyWithoutTheirQuery) {
  Engine engine;
  // The placement function returns nothing, which is enough here because no window is ever opened.
  DesktopWebView view([] { return std::optional<ScreenPlacement>(); }, engine);
  // Covers plain http to a host other than this machine, and the file, ftp and javascript schemes.
  // The tests above do load plain http from 127.0.0.1.
  for (const std::string& url :
       {"http://pagos.example.org/getcardtoken?cardnumber=" + std::string(kPayingCard),
        "file:///etc/passwd?cardnumber=" + std::string(kPayingCard), std::string("ftp://x/y"),
        std::string("javascript:alert(1)")}) {
    std::vector<std::string> errors;
    view.Show(url, 0, {.onError = [&](const std::string& text) { errors.push_back(text); }});
    // The list is new for each address and no frame is stepped, so the single error has to arrive
    // during Show.
    ASSERT_EQ(errors.size(), 1u) << url;
    EXPECT_FALSE(errors[0].empty()) << url;
    EXPECT_EQ(errors[0].find(kPayingCard), std::string::npos) << errors[0];
    EXPECT_FALSE(view.windowShown()) << url;
  }
}

}  // namespace
}  // namespace pelko
