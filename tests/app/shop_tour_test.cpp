// The shop through the built program against a real pelko-site: the signed-in reader's
// parent buys a book, headless through the development editor's test token, and in the
// window (under Xvfb) through the card page in the real web view. Nothing the app logged
// or kept holds the card's number, security code, document number or token.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pelko_program.h"
#include "site/site_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCard = "4509953566233704";

std::string EverythingIn(const fs::path& folder) {
  std::string everything;
  if (!fs::exists(folder)) return everything;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    everything.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return everything;
}

struct ShopRun {
  site::testing::SiteProcess site;
  testing::TempFolder temp;
  testing::PelkoRun run;

  // Plays tours/shop.tour; `display` empty: headless in a development editor.
  void Play(const std::string& display) {
    std::vector<std::string> environment = {
        "PELKO_SITE_BASE_URL=" + site.Url(),
        "PELKO_PAYMENTS_BASE_URL=" + site.Url(),
        "PELKO_NETWORK_PING_HOST=127.0.0.1",
        "PELKO_FOLDERS_PERSISTENT_DATA=" + (temp.path() / "data").string(),
        "PELKO_FOLDERS_CONFIG=" + (temp.path() / "config").string(),
        "PELKO_FOLDERS_TEMPORARY=" + (temp.path() / "cache").string(),
        "PELKO_SECRETS_BACKEND=file"};
    std::vector<std::string> arguments = {"--scene", PELKO_SOURCE_DIR "/scenes/startup.json",
                                          "--tour",  PELKO_SOURCE_DIR "/tours/shop.tour",
                                          "--out",   (temp.path() / "captures").string()};
    if (display.empty()) {
      environment.insert(
          environment.end(),
          {"PELKO_PLATFORM=LinuxEditor", "PELKO_APP_DEVELOPMENT=true",
           std::string("PELKO_PAYMENTS_EDITOR_TEST_TOKEN=") + site::testing::kTestEditorToken});
      arguments.emplace_back("--headless");
    } else {
      // The X11, D-Bus and GTK libraries keep a few allocations past exit; a sanitizer
      // build must not count those as the app's (the headless run still checks ours).
      environment.insert(environment.end(),
                         {"DISPLAY=:" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                          "ASAN_OPTIONS=detect_leaks=0", "HOME=" + temp.path().string()});
    }
    run = testing::RunPelko(arguments, environment);
  }

  void ExpectBoughtAndNoCardDataLeft() {
    EXPECT_TRUE(fs::exists(temp.path() / "captures" / "shop_03_thanks.png"));
    const std::string kept = EverythingIn(temp.path() / "data");
    EXPECT_NE(kept.find("\"bookId\":101"), std::string::npos) << kept;
    EXPECT_NE(kept.find("lectora@pelko.example"), std::string::npos) << kept;
    site.Stop();
    const std::string everything =
        run.output + EverythingIn(temp.path()) + site.EverythingWritten();
    for (const std::string& secret :
         {std::string(kCard), std::string("4509 9535 6623 3704"), std::string("12345678"),
          std::string("securitycode"), std::string(site::testing::kTestEditorToken)})
      EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  }
};

TEST(ShopTour, ADevelopmentEditorBuysABookWithTheTestTokenHeadless) {
  ShopRun shop;
  ASSERT_TRUE(shop.site.Started()) << shop.site.Log();
  shop.Play("");
  ASSERT_EQ(shop.run.exitCode, 0) << shop.run.output;
  EXPECT_EQ(shop.run.output.find("OpenWebView"), std::string::npos) << "no card page opened";
  shop.ExpectBoughtAndNoCardDataLeft();
}

TEST(ShopTour, TheWindowBuysABookThroughTheCardPageInTheRealWebView) {
  testing::ChildProcess xvfb(
      {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  std::optional<std::string> display;
  if (xvfb.started()) display = xvfb.ReadLine(std::chrono::seconds(15));
  if (!display || display->empty()) GTEST_SKIP() << "Xvfb could not start here";
  ShopRun shop;
  ASSERT_TRUE(shop.site.Started()) << shop.site.Log();
  shop.Play(*display);
  ASSERT_EQ(shop.run.exitCode, 0) << shop.run.output;
  EXPECT_NE(shop.run.output.find("WebView onSuccess"), std::string::npos) << shop.run.output;
  shop.ExpectBoughtAndNoCardDataLeft();
}

}  // namespace
}  // namespace pelko
