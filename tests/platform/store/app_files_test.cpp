/*
 * Exercises how the app's data folder is chosen and how relative file names resolve against it.
 * The first test hands in the folders explicitly, while the second relies on the process-wide
 * working folder, which it changes and must put back.
 */
#include "platform/store/app_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

TEST(AppFiles, AnInstalledShareFolderBesideBinWinsOverTheCheckout) {
  testing::TempFolder temp;
  const fs::path prefix = temp.path() / "prefix";
  fs::create_directories(prefix / "bin");
  // No resources/ yet: an empty share/pelko is not an install.
  fs::create_directories(prefix / "share" / "pelko");
  // The folder alone does not count: the same call gives the checkout here and the share folder
  // once resources/ exists inside it.
  EXPECT_EQ(AppDataFolderFrom(prefix / "bin", "../share/pelko", "/checkout"), "/checkout");
  fs::create_directories(prefix / "share" / "pelko" / "resources");
  EXPECT_EQ(AppDataFolderFrom(prefix / "bin", "../share/pelko", "/checkout"),
            prefix / "share" / "pelko");
  // An empty bin folder gives the checkout even with the install in place.
  EXPECT_EQ(AppDataFolderFrom("", "../share/pelko", "/checkout"), "/checkout");
}

// The test program runs from the build folder, so the app's folder is the checkout.
TEST(AppFiles, RelativePathsFallBackToTheAppsFilesOnlyWhenTheWorkingFolderLacksThem) {
  testing::TempFolder temp;
  // The checks below use EXPECT, so a failed one still reaches the call that restores this folder.
  const fs::path previous = fs::current_path();
  fs::current_path(temp.path());
  EXPECT_EQ(FindAppFile("scenes/startup.json"), AppDataFolder() / "scenes/startup.json");
  EXPECT_TRUE(fs::is_regular_file(FindAppFile("tours/demo.tour")));
  fs::create_directories("scenes");
  std::ofstream("scenes/startup.json") << "{}";
  EXPECT_EQ(FindAppFile("scenes/startup.json"), "scenes/startup.json");
  // A name found in neither place comes back unchanged, so a later open fails on the name the
  // caller gave.
  EXPECT_EQ(FindAppFile("scenes/missing.json"), "scenes/missing.json");
  EXPECT_EQ(FindAppFile("/nowhere/startup.json"), "/nowhere/startup.json");
  fs::current_path(previous);
}

}  // namespace
}  // namespace pelko
