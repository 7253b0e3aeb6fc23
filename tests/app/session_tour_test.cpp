// tours/session_expired.tour and the two restarts after it, through the built program
// against pelko-site: a token that expires and one revoked mid-session, then a saved
// session revoked, and one expired, when the app starts again. No real-time waiting: the
// tokens live a minute of the tour's clock, and the site's token clock is moved instead.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pelko_program.h"
#include "site/site_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void WriteAppSettings(const fs::path& file, const std::string& site, const fs::path& folders) {
  std::ofstream(file) << "[site]\nbase_url = \"" << site << "\"\n"
                      << "user_token = \"" << site::testing::kTestSiteToken << "\"\n"
                      << "[session]\ncheck_seconds = 20\n"
                      << "[folders]\nconfig = \"" << (folders / "config").string() << "\"\n"
                      << "persistent_data = \"" << (folders / "data").string() << "\"\n"
                      << "temporary = \"" << (folders / "cache").string() << "\"\n"
                      << "[secrets]\nbackend = \"file\"\n";
}

testing::PelkoRun PlayTour(const fs::path& settings, const char* tour, const fs::path& out) {
  return testing::RunPelko({"--headless", "--settings", settings.string(), "--scene",
                            PELKO_SOURCE_DIR "/scenes/startup.json", "--tour",
                            std::string(PELKO_SOURCE_DIR "/tours/") + tour, "--out", out.string()});
}

TEST(SessionTour, ExpiredAndRevokedTokensMidSessionAndAtStartLeadBackToTheStartScreen) {
  testing::TempFolder temp;
  const fs::path captures = temp.path() / "captures";
  const fs::path settings = temp.path() / "pelko.toml";
  auto site = std::make_unique<site::testing::SiteProcess>(
      site::testing::SiteOptions{.settings = std::nullopt,
                                 .seed = true,
                                 .environment = {{"PELKO_SITE_TOKEN_LIFETIME_SECONDS", "60"}}});
  ASSERT_TRUE(site->Started()) << site->Log();
  WriteAppSettings(settings, site->Url(), temp.path());

  std::string outputs;
  testing::PelkoRun run = PlayTour(settings, "session_expired.tour", captures);
  ASSERT_EQ(run.exitCode, 0) << run.output << site->Log();
  outputs += run.output;
  EXPECT_THAT(site->Log(), HasSubstr("access tokens of user"));

  // Another device signs the reader out everywhere while the app is closed.
  auto client = site->Client();
  auto revoked = site::testing::PostJson(client, "/wp-json/PelkoRestApi/v1/token/revoke",
                                         {{"username", "lectora"}, {"password", "Lectura-2024"}});
  ASSERT_TRUE(revoked);
  ASSERT_EQ(revoked->status, 200) << revoked->body;
  run = PlayTour(settings, "session_restart_revoked.tour", captures);
  ASSERT_EQ(run.exitCode, 0) << run.output << site->Log();
  outputs += run.output;

  // The same site later: its token clock ten minutes ahead, so the saved token has expired.
  const fs::path database = site->DatabaseFile();
  site->Stop();
  site::testing::SiteProcess later({.settings = std::nullopt,
                                    .seed = false,
                                    .environment = {{"PELKO_SITE_TOKEN_LIFETIME_SECONDS", "60"},
                                                    {"PELKO_SITE_CLOCK_OFFSET_SECONDS", "600"}}},
                                   database);
  ASSERT_TRUE(later.Started()) << later.Log();
  WriteAppSettings(settings, later.Url(), temp.path());
  run = PlayTour(settings, "session_restart_expired.tour", captures);
  ASSERT_EQ(run.exitCode, 0) << run.output << later.Log();
  outputs += run.output;

  for (const char* name : {"session_02_expired.png", "session_03_revoked.png",
                           "session_04_revoked_at_start.png", "session_05_expired_at_start.png"}) {
    EXPECT_GT(fs::file_size(captures / name), 10'000u) << name;
  }
  // The tokens never reached the logs.
  EXPECT_THAT(outputs, HasSubstr("The reader's session has ended"));
  EXPECT_THAT(outputs, ::testing::Not(HasSubstr("eyJ")));
}

}  // namespace
}  // namespace pelko
