// The demo's own tours through the built program, against a real pelko-site and a real
// mail server started on run-time ports: a new reader signs up with the mailed code, signs
// in, logs out and signs in again; a second start lands in the main menu with the saved
// session, whose token is in the secret store and not in the preferences file, and a
// partner sign-in by e-mail and mailed code.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pelko_program.h"
#include "site/site_process.h"
#include "support/mail_sink.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs one tour of the app on the start-up scene; answers its exit code and output.
std::pair<int, std::string> PlayTour(const fs::path& settings, const char* tour,
                                     const fs::path& out) {
  testing::PelkoRun run =
      testing::RunPelko({"--headless", "--settings", settings.string(), "--scene",
                         PELKO_SOURCE_DIR "/scenes/startup.json", "--tour",
                         std::string(PELKO_SOURCE_DIR "/tours/") + tour, "--out", out.string()});
  return {run.exitCode, std::move(run.output)};
}

TEST(DemoTour, SignsUpWithTheMailedCodeSignsInAgainAndRestartsWithTheSavedSession) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::MailSink mail;
  ASSERT_GT(mail.port(), 0);
  testing::TempFolder temp;
  const fs::path config = temp.path() / "config";
  const fs::path settings = temp.path() / "pelko.toml";
  std::ofstream(settings) << "[site]\nbase_url = \"" << site.Url() << "\"\n"
                          << "user_token = \"" << site::testing::kTestSiteToken << "\"\n"
                          << "[smtp]\nhost = \"localhost\"\nport = " << mail.port() << "\n"
                          << "user = \"" << mail.user() << "\"\npassword = \"" << mail.password()
                          << "\"\nsender = \"pelko@pelko.example\"\nca_file = \"" << mail.caFile()
                          << "\"\n"
                          << "[folders]\nconfig = \"" << config.string() << "\"\n"
                          << "persistent_data = \"" << (temp.path() / "data").string() << "\"\n"
                          << "temporary = \"" << (temp.path() / "cache").string() << "\"\n"
                          << "[secrets]\nbackend = \"file\"\n"
                          << "[tour]\nmail_folder = \"" << mail.folder().string() << "\"\n";
  const fs::path out = temp.path() / "captures";

  auto [firstCode, firstOutput] = PlayTour(settings, "demo.tour", out);
  ASSERT_EQ(firstCode, 0) << firstOutput << site.Log();
  ASSERT_EQ(mail.Messages().size(), 1u);  // the sign-up's code, and nothing else
  EXPECT_NE(mail.Messages()[0].find("ana.paz@pelko.example"), std::string::npos);

  // The saved session: its record in the preferences, its token only in the secret store.
  const std::string preferences = ReadAll(config / "preferences.json");
  EXPECT_NE(preferences.find("PersistentAuthData"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("ana.paz@pelko.example"), std::string::npos) << preferences;
  EXPECT_EQ(preferences.find("eyJ"), std::string::npos) << "a JWT in the clear";
  const fs::path secrets = config / "secrets" / "secrets.json";
  EXPECT_NE(ReadAll(secrets).find("eyJ"), std::string::npos);
  EXPECT_EQ(testing::ModeOf(secrets), 0600u);

  auto [secondCode, secondOutput] = PlayTour(settings, "demo_restart.tour", out);
  ASSERT_EQ(secondCode, 0) << secondOutput;
  // The partner sign-in confirmed its e-mail by a code of its own.
  ASSERT_EQ(mail.Messages().size(), 2u);
  EXPECT_NE(mail.Messages()[1].find("lectora@pelko.example"), std::string::npos);
  for (const char* name : {"demo_01_loading.png", "demo_05_code.png", "demo_07_main_menu.png",
                           "demo_10_signed_in_again.png", "demo_11_restart_main_menu.png",
                           "demo_14_partner_signed_in.png"}) {
    EXPECT_GT(fs::file_size(out / name), 10'000u) << name;
  }
}

}  // namespace
}  // namespace pelko
