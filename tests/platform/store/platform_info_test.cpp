/*
 * Exercises the choice of platform and the folders that follow from it. Settings, made from a
 * fixed environment and explicit values, go into PlatformInfo::FromSettings, which yields the
 * platform, version and folder set; the folder functions then map a platform and such a set to one
 * folder or to none. Fixed inputs keep the real user's environment out of the results.
 */
#include "platform/store/platform_info.h"

#include <gtest/gtest.h>

#include <string>

namespace pelko {
namespace {

namespace fs = std::filesystem;

// Every folder has its own value, so a mix-up between two of them shows. The streaming folder ends
// in "Streaming", not "StreamingAssets", so that a path built from the data folder can be told
// from the configured one.
AppFolders DistinctFolders() {
  return {"/app/data",       "/home/u/.local/share/pelko", "/app/data/Streaming",
          "/repo/resources", "/home/u/.cache/pelko",       "/home/u/.config/pelko"};
}

TEST(PlatformInfo, JsonAndImageFoldersFollowThePlatformTable) {
  const AppFolders folders = DistinctFolders();
  struct Row {
    // An empty optional means the platform has no such folder, which callers must tell apart from
    // an empty path.
    RuntimePlatform platform;
    std::optional<fs::path> json;
    std::optional<fs::path> images;
  };
  // On OSXPlayer the JSON folder is the data folder plus "StreamingAssets", giving
  // /app/data/StreamingAssets, while images use the configured streaming folder. LinuxEditor has
  // neither, and OSXEditor and WebGLPlayer have images only.
  const Row rows[] = {
      {RuntimePlatform::WindowsEditor, "/app/data/Streaming", "/app/data/Streaming"},
      {RuntimePlatform::WindowsPlayer, "/app/data/Streaming", "/app/data/Streaming"},
      {RuntimePlatform::OSXPlayer, "/app/data/StreamingAssets", "/app/data/Streaming"},
      {RuntimePlatform::OSXEditor, std::nullopt, "/app/data/Streaming"},
      {RuntimePlatform::WebGLPlayer, std::nullopt, "/app/data/Streaming"},
      {RuntimePlatform::Android, "/home/u/.local/share/pelko", "/home/u/.local/share/pelko"},
      {RuntimePlatform::IPhonePlayer, "/home/u/.local/share/pelko", "/home/u/.local/share/pelko"},
      {RuntimePlatform::LinuxPlayer, "/home/u/.local/share/pelko", "/home/u/.local/share/pelko"},
      {RuntimePlatform::LinuxEditor, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(PlatformName(row.platform)));
    EXPECT_EQ(JsonDataFolder(row.platform, folders), row.json);
    EXPECT_EQ(ImageFolder(row.platform, folders), row.images);
    // The StreamingAssets type must agree with the JSON column, missing folders included, while
    // Resources is the same for each platform in the table.
    EXPECT_EQ(AssetsFolder(row.platform, AssetsFolderType::StreamingAssets, folders), row.json);
    EXPECT_EQ(AssetsFolder(row.platform, AssetsFolderType::Resources, folders),
              fs::path("/repo/resources"));
  }
}

TEST(PlatformInfo, DefaultsToTheDesktopPlayerWithXdgFolders) {
  // One XDG variable is absolute, one relative and the cache one unset, which covers the three
  // ways a folder can be found.
  const Settings settings(Settings::FixedEnvironment(
      {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "relative"}}));
  const Result<PlatformInfo> info = PlatformInfo::FromSettings(settings);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info->platform, RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(info->version.empty());
  EXPECT_EQ(info->folders.persistentData, fs::path("/xdg/data/pelko"));
  // Data and streaming folders are derived from the persistent folder, so XDG_DATA_HOME moves all
  // three together.
  EXPECT_EQ(info->folders.data, fs::path("/xdg/data/pelko/AppData"));
  EXPECT_EQ(info->folders.streamingAssets, fs::path("/xdg/data/pelko/AppData/StreamingAssets"));
  // XDG_CACHE_HOME is not given, so the path is built from HOME as /home/u/.cache plus the app's
  // name.
  EXPECT_EQ(info->folders.temporaryCache, fs::path("/home/u/.cache/pelko"));
  // A relative XDG folder is ignored, as the XDG rules say.
  EXPECT_EQ(info->folders.config, fs::path("/home/u/.config/pelko"));
  // Only the last part is compared, which keeps the check independent of where the resources lie
  // on this machine.
  EXPECT_EQ(info->folders.resources.filename(), "resources");
}

TEST(PlatformInfo, SettingsChooseThePlatformVersionAndEveryFolder) {
  // The platform name is given in lower case and still selects IPhonePlayer. The persistent folder
  // comes from the environment and the others from Set, so both sources must reach the same
  // result.
  Settings settings(Settings::FixedEnvironment(
      {{"PELKO_PLATFORM", "iphoneplayer"}, {"PELKO_FOLDERS_PERSISTENT_DATA", "/t/persistent"}}));
  settings.Set("app.version", "9.8.7");
  settings.Set("folders.data", "/t/data");
  settings.Set("folders.streaming_assets", "/t/streaming");
  settings.Set("folders.resources", "/t/resources");
  settings.Set("folders.temporary", "/t/tmp");
  settings.Set("folders.config", "/t/config");
  const Result<PlatformInfo> info = PlatformInfo::FromSettings(settings);
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info->platform, RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(info->version, "9.8.7");
  EXPECT_EQ(info->folders.persistentData, fs::path("/t/persistent"));
  // Stays /t/data although the persistent folder was also changed: an explicit folder wins over
  // the derived AppData path.
  EXPECT_EQ(info->folders.data, fs::path("/t/data"));
  EXPECT_EQ(info->folders.streamingAssets, fs::path("/t/streaming"));
  EXPECT_EQ(info->folders.resources, fs::path("/t/resources"));
  EXPECT_EQ(info->folders.temporaryCache, fs::path("/t/tmp"));
  EXPECT_EQ(info->folders.config, fs::path("/t/config"));
}

TEST(PlatformInfo, UnknownPlatformNameIsAnErrorNamingIt) {
  // A misspelt or unsupported name must not fall back to the default player, since that would
  // quietly select other folders.
  const Settings settings(Settings::FixedEnvironment({{"PELKO_PLATFORM", "Symbian"}}));
  const Result<PlatformInfo> info = PlatformInfo::FromSettings(settings);
  ASSERT_FALSE(info);
  EXPECT_NE(info.error().find("Symbian"), std::string::npos) << info.error();
}

TEST(PlatformInfo, PlatformGroupsMatchTheirMembers) {
  EXPECT_TRUE(IsPhone(RuntimePlatform::Android));
  EXPECT_TRUE(IsPhone(RuntimePlatform::IPhonePlayer));
  EXPECT_FALSE(IsPhone(RuntimePlatform::LinuxPlayer));
  // The editors count as Windows or Mac just like the players, so this group overlaps with the one
  // IsEditor tests.
  for (RuntimePlatform desktop : {RuntimePlatform::WindowsPlayer, RuntimePlatform::WindowsEditor,
                                  RuntimePlatform::OSXPlayer, RuntimePlatform::OSXEditor}) {
    EXPECT_TRUE(IsWindowsOrMac(desktop));
  }
  // LinuxPlayer is in neither the phone group nor this one, so code that branches on the two needs
  // a third case for it.
  EXPECT_FALSE(IsWindowsOrMac(RuntimePlatform::LinuxPlayer));
  EXPECT_TRUE(IsEditor(RuntimePlatform::LinuxEditor));
  EXPECT_FALSE(IsEditor(RuntimePlatform::OSXPlayer));
}

}  // namespace
}  // namespace pelko
