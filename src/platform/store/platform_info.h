#pragma once
// Who and where the app is: the running platform, the app's version and its folders.
// The platform is a setting ("platform", default LinuxPlayer) so that the desktop build
// can play each row of the per-platform tables: tests select Android, IPhonePlayer,
// WindowsPlayer and the rest. Folders default to the XDG locations and can each be set
// (folders.* settings, or PELKO_FOLDERS_* variables); tests point them at a fresh folder.
//
//   folder            | default on the desktop
//   ------------------+-------------------------------------------------------------
//   persistentData    | $XDG_DATA_HOME/pelko, else ~/.local/share/pelko
//   data              | persistentData/AppData (the app's own data folder; writable
//                     | here, unlike on a phone, so the desktop rows of the tables work)
//   streamingAssets   | data/StreamingAssets
//   resources         | the app's folder's resources/ (read-only built-ins; app_files.h)
//   temporaryCache    | $XDG_CACHE_HOME/pelko, else ~/.cache/pelko
//   config            | $XDG_CONFIG_HOME/pelko, else ~/.config/pelko (preferences)
//
// The folder rules of the store are functions of the platform, so the store manager only
// asks "which folder for this platform":
//
//   platform                               | JsonDataFolder          | ImageFolder
//   ---------------------------------------+-------------------------+-----------------
//   WindowsEditor, WindowsPlayer           | streamingAssets         | streamingAssets
//   OSXPlayer                              | data + "/StreamingAssets" | streamingAssets
//   OSXEditor, WebGLPlayer                 | none                    | streamingAssets
//   Android, IPhonePlayer                  | persistentData          | persistentData
//   LinuxPlayer (this desktop build)       | persistentData          | persistentData
//   LinuxEditor                            | none                    | none
//
// The desktop player keeps its data and albums in the persistent data folder (the XDG
// data home), the one place here that is writable and survives reinstalls.
//
//   const PlatformInfo& info = PlatformInfo::Current();
//   if (auto base = JsonDataFolder(info.platform, info.folders)) Save(*base / "Data");

#include <boost/describe.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/app_files.h"
#include "platform/store/settings.h"

namespace pelko {

enum class RuntimePlatform {
  LinuxPlayer,
  LinuxEditor,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  Android,
  IPhonePlayer,
  WebGLPlayer,
};
BOOST_DESCRIBE_ENUM(RuntimePlatform, LinuxPlayer, LinuxEditor, WindowsPlayer, WindowsEditor,
                    OSXPlayer, OSXEditor, Android, IPhonePlayer, WebGLPlayer)

// Where a load reads from: the built-in read-only resources, the platform's data folder, or
// the app's persistent data folder, which every platform lets the app write (the reader's
// own records: scores, progress).
enum class AssetsFolderType { Resources = 0, StreamingAssets = 1, PersistentData = 2 };
BOOST_DESCRIBE_ENUM(AssetsFolderType, Resources, StreamingAssets, PersistentData)

[[nodiscard]] std::string_view PlatformName(RuntimePlatform platform);
// By name, ignoring case ("android", "IPhonePlayer"); none for an unknown name.
[[nodiscard]] std::optional<RuntimePlatform> ParsePlatform(std::string_view name);

[[nodiscard]] bool IsPhone(RuntimePlatform platform);         // Android, iOS
[[nodiscard]] bool IsWindowsOrMac(RuntimePlatform platform);  // player or editor
[[nodiscard]] bool IsEditor(RuntimePlatform platform);

struct AppFolders {
  std::filesystem::path data;
  std::filesystem::path persistentData;
  std::filesystem::path streamingAssets;
  std::filesystem::path resources;
  std::filesystem::path temporaryCache;
  std::filesystem::path config;
};

// Base of the JSON data files (none: saving and loading JSON is not available).
[[nodiscard]] std::optional<std::filesystem::path> JsonDataFolder(RuntimePlatform platform,
                                                                  const AppFolders& folders);
// Base of the album folders (none: the platform keeps no albums).
[[nodiscard]] std::optional<std::filesystem::path> ImageFolder(RuntimePlatform platform,
                                                               const AppFolders& folders);
// Resources: the built-in resources; StreamingAssets: the JSON data folder; PersistentData:
// the persistent data folder on every platform.
[[nodiscard]] std::optional<std::filesystem::path> AssetsFolder(RuntimePlatform platform,
                                                                AssetsFolderType type,
                                                                const AppFolders& folders);

struct PlatformInfo {
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string version;
  AppFolders folders;

  // From the settings (platform, app.version, folders.*) and the XDG variables they see.
  // An unknown platform name is an error naming it.
  [[nodiscard]] static Result<PlatformInfo> FromSettings(const Settings& settings);

  // The process-wide answer; until SetCurrent, FromSettings(Settings::Current()) (with the
  // desktop defaults when that fails, after logging why). Set it at start-up or in tests.
  static const PlatformInfo& Current();
  static void SetCurrent(PlatformInfo info);
};

}  // namespace pelko
