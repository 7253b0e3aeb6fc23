// What the built program says about itself: its version and its settings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "pelko_program.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using testing::PelkoRun;
using testing::RunPelko;

TEST(CommandLine, VersionPrintsTheBuildsVersionAndExits) {
  const PelkoRun run = RunPelko({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The whole output is compared, so one extra line of any kind fails the test.
  EXPECT_EQ(run.output, std::string("pelko ") + PELKO_VERSION + "\n");
}

TEST(CommandLine, ShowSettingsGivesEachKeyItsMeaningAndItsDefault) {
  // The password comes in through the environment, so the listing has both a value to mask and a
  // variable to name as its source.
  const PelkoRun run = RunPelko({"--show-settings"}, {"PELKO_SMTP_PASSWORD=hunter2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // These are matched as substrings in any order; the ones ending in a newline also pin where
  // their line stops.
  for (const char* line : {"smtp.port = (not set)", "# SMTP relay port; default 587\n",
                           "# scene file the app starts with; default scenes/startup.json\n",
                           "smtp.password = ********  [PELKO_SMTP_PASSWORD]", "# SMTP password\n",
                           "site.base_url = (not set)"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
  }
  // The mask on the password's own line is not enough: the value may not appear anywhere in the
  // output.
  EXPECT_EQ(run.output.find("hunter2"), std::string::npos);
}

// The launcher passes no options: the reader's settings file in the config folder is read
// then, and a file named on the command line or in $PELKO_SETTINGS still comes first.
TEST(CommandLine, WithoutASettingsFileTheReadersOwnIsRead) {
  testing::TempFolder temp;
  const std::filesystem::path config = temp.path() / "config";
  std::filesystem::create_directories(config / "pelko");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before the program reads it.
  std::ofstream(config / "pelko" / "settings.toml") << "[site]\nbase_url = \"http://readers\"\n";
  const std::filesystem::path named = temp.path() / "named.toml";
  std::ofstream(named) << "[site]\nbase_url = \"http://named\"\n";
  const std::string xdg = "XDG_CONFIG_HOME=" + config.string();
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* shown;
  };
  const Case cases[] = {
      {{"--show-settings"}, {xdg, "PELKO_SETTINGS="}, "site.base_url = \"http://readers\""},
      {{"--show-settings", "--settings", named.string()},
       {xdg},
       "site.base_url = \"http://named\""},
      {{"--show-settings"},
       {xdg, "PELKO_SETTINGS=" + named.string()},
       "site.base_url = \"http://named\""},
      {{"--show-settings"},
       {"XDG_CONFIG_HOME=" + (temp.path() / "none").string(), "PELKO_SETTINGS="},
       "site.base_url = (not set)"},
  };
  for (const Case& run : cases) {
    const PelkoRun result = RunPelko(run.arguments, run.environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(run.shown), std::string::npos) << run.shown << " in\n"
                                                                << result.output;
  }
}

}  // namespace
}  // namespace pelko
