/*
 * Tests settings that come from TOML text and from environment variables, with the environment
 * winning where both give a key. Parse takes text, LoadFile takes a path, and ForApp picks the
 * file from the command line or from PELKO_SETTINGS. FixedEnvironment supplies the variables from
 * a map, so results do not depend on the machine running the tests. Log::Capture must be created
 * before the call whose messages a test wants to see.
 */
#include "platform/store/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using testing::TempFolder;

// The platform key stands before the first section because in TOML a key after a header belongs to
// that section. The ping_host text is there to be asked for as an integer.
constexpr std::string_view kFile = R"(
platform = "Android"
[site]
base_url = "http://127.0.0.1:8080"
user_token = "site-token-value"
[smtp]
host = "127.0.0.1"
port = 587
password = "hunter2"
ca_file = "/tmp/ca.pem"
[network]
ping_host = "not a number"
)";

// If parsing fails, the failure is recorded and empty settings are returned, so the calling test
// goes on without reading a value out of an error.
Settings Parsed(std::map<std::string, std::string> environment = {}) {
  Result<Settings> settings =
      Settings::Parse(kFile, "deploy.toml", Settings::FixedEnvironment(std::move(environment)));
  EXPECT_TRUE(settings) << settings.error();
  return settings ? std::move(*settings) : Settings(Settings::FixedEnvironment({}));
}

TEST(Settings, FileValuesReadByDottedKeyWithTypesAndDefaults) {
  const Settings settings = Parsed();
  EXPECT_EQ(settings.GetString("site.base_url", ""), "http://127.0.0.1:8080");
  EXPECT_EQ(settings.GetString("platform", ""), "Android");
  EXPECT_EQ(settings.GetInt("smtp.port", 0), 587);
  // An integer in the file can also be read as text or as a double, so callers are not tied to the
  // type written there.
  EXPECT_EQ(settings.GetString("smtp.port", ""), "587");
  EXPECT_DOUBLE_EQ(settings.GetDouble("smtp.port", 0), 587.0);
  EXPECT_FALSE(settings.Has("payments.base_url"));
  EXPECT_EQ(settings.GetString("payments.base_url", "fallback"), "fallback");
  Log::Capture log;
  // A value that cannot be read as the type asked for gives the caller's default, as a missing key
  // does, but leaves a message naming the key.
  EXPECT_EQ(settings.GetInt("network.ping_host", -1), -1);
  EXPECT_TRUE(log.Contains("network.ping_host")) << "an unreadable value is reported";
}

TEST(Settings, EnvironmentOverridesTheFileAndReadsAsAnyType) {
  // Names are the key in capitals after PELKO_, with dots turned into underscores. The key's own
  // underscores stay, so a name cannot be split back into its key with certainty. The payments and
  // secrets keys are not in the file, which shows that the environment can add keys as well as
  // override them.
  const Settings settings = Parsed({{"PELKO_SITE_BASE_URL", "https://example.org"},
                                    {"PELKO_SMTP_PORT", "2525"},
                                    {"PELKO_PAYMENTS_BASE_URL", "https://pay.example.org"},
                                    {"PELKO_SECRETS_BACKEND", "file"},
                                    {"PELKO_APP_DEBUG", "yes"}});
  EXPECT_EQ(Settings::EnvironmentName("site.base_url"), "PELKO_SITE_BASE_URL");
  EXPECT_EQ(settings.GetString("site.base_url", ""), "https://example.org");
  EXPECT_EQ(settings.GetInt("smtp.port", 0), 2525);
  EXPECT_EQ(settings.GetString("payments.base_url", ""), "https://pay.example.org");
  EXPECT_EQ(settings.GetString("secrets.backend", ""), "file");
  EXPECT_TRUE(settings.GetBool("app.debug", false));
}

TEST(Settings, SecretsAreMaskedInTheDumpAndTheirValuesNeverLogged) {
  // A key is judged secret by its name, whatever the case of its letters, and no value is needed.
  for (std::string_view key :
       {"smtp.password", "site.user_token", "payments.secret", "maps.api_key", "SMTP.PASSWORD"}) {
    EXPECT_TRUE(Settings::IsSecret(key)) << key;
  }
  for (std::string_view key : {"smtp.user", "smtp.host", "site.base_url", "smtp.ca_file"}) {
    EXPECT_FALSE(Settings::IsSecret(key)) << key;
  }
  // Capturing starts before the parse so that messages from loading are searched for secrets too.
  Log::Capture log;
  const Settings settings = Parsed({{"PELKO_SMTP_PASSWORD", "env-password"}});
  EXPECT_EQ(settings.GetString("smtp.password", ""), "env-password");
  // Asking for a password as an integer takes the path that reports unreadable values, where it
  // would be easiest to log the value by mistake.
  EXPECT_FALSE(settings.GetInt("smtp.password").has_value());
  const std::string dump = settings.Dump();
  // "hunter2" is overridden by the environment and must still not appear anywhere.
  for (std::string_view secret : {"hunter2", "env-password", "site-token-value"}) {
    EXPECT_EQ(dump.find(secret), std::string::npos) << secret << " in\n" << dump;
    EXPECT_FALSE(log.Contains(secret)) << secret << " was logged";
  }
  // The brackets name the variable that supplied the value, so a masked entry can still be traced
  // to its source. Known keys without a value are listed as well, as support.mailbox shows below.
  EXPECT_NE(dump.find("smtp.password = ********  [PELKO_SMTP_PASSWORD]"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("site.base_url = \"http://127.0.0.1:8080\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("support.mailbox = (not set)"), std::string::npos) << dump;
}

TEST(Settings, BrokenOrMissingFilesAreErrorsNamingThem) {
  const Result<Settings> broken =
      Settings::Parse("[smtp]\nport = = 5\n", "broken.toml", Settings::FixedEnvironment({}));
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("broken.toml:2"), std::string::npos) << broken.error();
  const Result<Settings> missing =
      Settings::LoadFile("/nonexistent/pelko.toml", Settings::FixedEnvironment({}));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/pelko.toml"), std::string::npos) << missing.error();
}

TEST(Settings, AValueOfTheWrongTypeIsRefusedWithItsKeyAndLine) {
  struct Case {
    std::string_view file;
    std::string_view named;  // what the error must hold
  };
  for (const Case& c : std::initializer_list<Case>{
           {"[smtp]\nhost = \"h\"\nport = \"abc\"\n", "typed.toml:3: smtp.port = \"abc\""},
           {"[smtp]\nport = 5.5\n", "typed.toml:2: smtp.port"},
           {"[screen]\nwidth = true\n", "typed.toml:2: screen.width"},
           {"[app]\ndevelopment = \"maybe\"\n", "typed.toml:2: app.development"},
       }) {
    SCOPED_TRACE(c.file);
    const Result<Settings> settings =
        Settings::Parse(c.file, "typed.toml", Settings::FixedEnvironment({}));
    ASSERT_FALSE(settings);
    EXPECT_NE(settings.error().find(c.named), std::string::npos) << settings.error();
  }
  // Numbers written as text still read, as the environment always gives text.
  EXPECT_TRUE(Settings::Parse("[smtp]\nport = \"2525\"\n[app]\ndevelopment = \"yes\"\n",
                              "typed.toml", Settings::FixedEnvironment({})));
  // Environment values are checked by type as well. The error names the variable, since there is
  // no file or line to point to.
  const Result<Settings> fromEnvironment =
      Settings::ForApp(std::nullopt, Settings::FixedEnvironment({{"PELKO_SMTP_PORT", "abc"}}));
  ASSERT_FALSE(fromEnvironment);
  EXPECT_NE(fromEnvironment.error().find("PELKO_SMTP_PORT: smtp.port = \"abc\""), std::string::npos)
      << fromEnvironment.error();
}

// A misspelt key, here "hots" for "host", only warns and the settings still load, unlike a value
// of the wrong type.
TEST(Settings, UnknownKeysInTheFileDrawAWarning) {
  Log::Capture log;
  const Result<Settings> settings =
      Settings::Parse("[smtp]\nhots = \"typo\"\n", "typo.toml", Settings::FixedEnvironment({}));
  ASSERT_TRUE(settings);
  EXPECT_TRUE(log.Contains("unknown key smtp.hots"));
}

TEST(Settings, TheCommandLineFileWinsOverPelkoSettingsAndNeitherMeansEnvironmentOnly) {
  TempFolder temp;
  const auto write = [&](const char* name, const char* host) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed back.
    std::ofstream(temp.path() / name) << "[smtp]\nhost = \"" << host << "\"\n";
    return (temp.path() / name).string();
  };
  const std::string fromCommandLine = write("cli.toml", "cli-host");
  const std::string fromVariable = write("env.toml", "env-host");
  // The first two calls share this environment, so the command-line argument is the only thing
  // that differs between them.
  const auto environment = Settings::FixedEnvironment({{"PELKO_SETTINGS", fromVariable}});

  Result<Settings> chosen = Settings::ForApp(fromCommandLine, environment);
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(chosen->GetString("smtp.host", ""), "cli-host");
  chosen = Settings::ForApp(std::nullopt, environment);
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(chosen->GetString("smtp.host", ""), "env-host");
  chosen = Settings::ForApp(std::nullopt, Settings::FixedEnvironment({{"PELKO_SMTP_HOST", "h"}}));
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_EQ(chosen->GetString("smtp.host", ""), "h");
}

TEST(Settings, TheSampleFileForRunningByHandReadsCleanlyAndMatchesTheDemoSite) {
  // Unknown keys are reported during loading, so capturing has to start before LoadFile.
  Log::Capture log;
  const std::filesystem::path source = PELKO_SOURCE_DIR;
  const Result<Settings> sample =
      Settings::LoadFile(source / "pelko.example.toml", Settings::FixedEnvironment({}));
  ASSERT_TRUE(sample) << sample.error();
  EXPECT_FALSE(log.Contains("unknown key")) << "every key of the sample is a known one";
  EXPECT_EQ(sample->GetString("site.base_url", ""), "http://127.0.0.1:8080");
  EXPECT_TRUE(sample->GetInt("smtp.port").has_value());
  const Result<Settings> site =
      Settings::LoadFile(source / "site/demo-settings.toml", Settings::FixedEnvironment({}));
  ASSERT_TRUE(site) << site.error();
  // The two defaults differ on purpose: were the token missing from both files, equal defaults
  // would let the comparison pass.
  EXPECT_EQ(sample->GetString("site.user_token", "app"), site->GetString("auth.site_token", "site"))
      << "the app signs readers up with the site's own token";
}

}  // namespace
}  // namespace pelko
