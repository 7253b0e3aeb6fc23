/*
 * Covers how addresses and folders are handed to the desktop's opener program and how that
 * program's exit comes back. The allowed schemes and the handler program are static settings that
 * outlive a test, so both tests put them back at the end. The first test records what would be
 * opened, while the second runs real shell scripts as the handler.
 */
#include "platform/native/url_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "../../support/temp_folder.h"
#include "platform/engine/engine.h"

namespace pelko {
namespace {

TEST(UrlOpener, FileAddressesOpenOnlyAsExistingFoldersThroughOpenFolder) {
  testing::TempFolder temp;
  UrlOpener::Recorder recorder;
  const auto previous = UrlOpener::AllowedSchemes();
  UrlOpener::SetAllowedSchemes({"https", "file"});
  // Refused although "file" is on the allowed list and the folder exists: Open does not take file
  // addresses, OpenFolder does.
  EXPECT_FALSE(UrlOpener::Open("file://" + temp.path().string()).ok());
  UrlOpener::SetAllowedSchemes(previous);

  EXPECT_FALSE(UrlOpener::OpenFolder(temp.path() / "missing").ok());
  std::filesystem::create_directories(temp.path() / "a b%#");
  ASSERT_TRUE(UrlOpener::OpenFolder(temp.path() / "a b%#").ok());
  ASSERT_EQ(recorder.opened.size(), 1u);
  // The space becomes %20, the percent sign %25 and the hash %23. A bare # would start a fragment
  // and cut the path short.
  EXPECT_EQ(recorder.opened[0], "file://" + temp.path().generic_string() + "/a%20b%25%23");
}

TEST(UrlOpener, HowTheHandlerEndedIsHeardOnTheFrameLoop) {
  testing::TempFolder temp;
  Engine engine;
  for (const int exitCode : {0, 3}) {
    SCOPED_TRACE(exitCode);
    const std::filesystem::path opener = temp.path() / ("opener-" + std::to_string(exitCode));
    std::ofstream(opener) << "#!/bin/sh\nexit " << exitCode << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    UrlOpener::SetHandlerProgram(opener.string());
    std::optional<Status> finished;
    ASSERT_TRUE(
        UrlOpener::Open("https://example.org", [&](const Status& s) { finished = s; }).ok());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < deadline) {
      // The callback arrives through the engine's frames, so without stepping `finished` would
      // stay empty until the deadline.
      engine.Step(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->ok(), exitCode == 0);
    if (exitCode != 0) {
      EXPECT_NE(finished->error().find("exit code 3"), std::string::npos);
    }
  }
  UrlOpener::SetHandlerProgram("xdg-open");
}

}  // namespace
}  // namespace pelko
