// What the built program says about itself: its version and its settings.
#include <gtest/gtest.h>

#include <string>

#include "pelko_program.h"

namespace pelko {
namespace {

using testing::PelkoRun;
using testing::RunPelko;

TEST(CommandLine, VersionPrintsTheBuildsVersionAndExits) {
  const PelkoRun run = RunPelko({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, std::string("pelko ") + PELKO_VERSION + "\n");
}

TEST(CommandLine, ShowSettingsGivesEachKeyItsMeaningAndItsDefault) {
  const PelkoRun run = RunPelko({"--show-settings"}, {"PELKO_SMTP_PASSWORD=hunter2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"smtp.port = (not set)", "# SMTP relay port; default 587\n",
                           "# scene file the app starts with; default scenes/startup.json\n",
                           "smtp.password = ********  [PELKO_SMTP_PASSWORD]", "# SMTP password\n",
                           "site.base_url = (not set)"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
  }
  EXPECT_EQ(run.output.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace pelko
