/*
 * Works out which platform the app acts as and where its folders are, from settings first and
 * environment variables second. FromSettings builds a PlatformInfo; Current makes one on first use
 * and keeps it in a process-wide slot that SetCurrent can fill or replace. The folder functions
 * are pure: they take a platform and an AppFolders and choose among its paths, without creating or
 * checking anything on disk.
 */
#include "platform/store/platform_info.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/engine/log.h"

#ifndef PELKO_VERSION
// Stands in when the build defines no version; the app.version setting overrides either.
#define PELKO_VERSION "0.0.0"
#endif

namespace pelko {

namespace fs = std::filesystem;

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The form with both end iterators answers false for different lengths. The casts matter because
  // tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

fs::path HomeFolder(const Settings& settings) {
  // An empty HOME counts as unset; then comes the home in the user's account record, and the
  // temporary folder when that is missing too.
  if (auto home = settings.EnvironmentVariable("HOME"); home && !home->empty()) return *home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::temp_directory_path();
}

// $variable when it holds an absolute path (the XDG rule), else ~/fallback; plus "pelko".
fs::path XdgFolder(const Settings& settings, const std::string& variable,
                   const fs::path& fallback) {
  // A relative or empty value is ignored: XDG_DATA_HOME=/srv/d gives /srv/d/pelko, while
  // XDG_DATA_HOME=d falls back to the home folder.
  if (auto value = settings.EnvironmentVariable(variable);
      value && fs::path(*value).is_absolute()) {
    return fs::path(*value) / "pelko";
  }
  return HomeFolder(settings) / fallback / "pelko";
}

fs::path Setting(const Settings& settings, std::string_view key, fs::path fallback) {
  // An empty setting counts as unset, so a folder cannot be blanked by mistake. A set value is
  // used as it is, without "pelko" appended.
  if (auto value = settings.GetString(key); value && !value->empty()) return *value;
  return fallback;
}

// Guards the slot below; Current and SetCurrent both take it before they touch the slot.
std::mutex currentLock;
std::optional<PlatformInfo>& CurrentSlot() {
  static std::optional<PlatformInfo> current;
  return current;
}

}  // namespace

std::string_view PlatformName(RuntimePlatform platform) {
  std::string_view name = "Unknown";
  // Walks the enumerators listed in BOOST_DESCRIBE_ENUM, so a new platform must be added there as
  // well as in the enum; otherwise it is "Unknown" here and ParsePlatform cannot find it.
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<RuntimePlatform>>(
      [&](auto enumerator) {
        if (enumerator.value == platform) name = enumerator.name;
      });
  return name;
}

std::optional<RuntimePlatform> ParsePlatform(std::string_view name) {
  std::optional<RuntimePlatform> found;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<RuntimePlatform>>(
      [&](auto enumerator) {
        if (EqualIgnoringCase(enumerator.name, name)) found = enumerator.value;
      });
  return found;
}

bool IsPhone(RuntimePlatform platform) {
  return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

bool IsWindowsOrMac(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::OSXPlayer:
    case RuntimePlatform::OSXEditor:
      return true;
    default:
      return false;
  }
}

bool IsEditor(RuntimePlatform platform) {
  return platform == RuntimePlatform::WindowsEditor || platform == RuntimePlatform::OSXEditor ||
         platform == RuntimePlatform::LinuxEditor;
}

std::optional<fs::path> JsonDataFolder(RuntimePlatform platform, const AppFolders& folders) {
  switch (platform) {
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::WindowsPlayer:
      return folders.streamingAssets;
    case RuntimePlatform::OSXPlayer:
      // Built from the data folder, not taken from streamingAssets, so setting
      // folders.streaming_assets alone does not move the JSON files of this platform.
      return folders.data / "StreamingAssets";
    case RuntimePlatform::Android:
    case RuntimePlatform::IPhonePlayer:
    case RuntimePlatform::LinuxPlayer:
      return folders.persistentData;
    // OSXEditor, LinuxEditor and WebGLPlayer end up here and have no JSON folder.
    default:
      return std::nullopt;
  }
}

std::optional<fs::path> ImageFolder(RuntimePlatform platform, const AppFolders& folders) {
  if (IsWindowsOrMac(platform) || platform == RuntimePlatform::WebGLPlayer) {
    return folders.streamingAssets;
  }
  if (IsPhone(platform) || platform == RuntimePlatform::LinuxPlayer) return folders.persistentData;
  return std::nullopt;
}

std::optional<fs::path> AssetsFolder(RuntimePlatform platform, AssetsFolderType type,
                                     const AppFolders& folders) {
  // Resources and persistent data are the same for every platform; only StreamingAssets goes by
  // the platform and can answer none.
  if (type == AssetsFolderType::Resources) return folders.resources;
  if (type == AssetsFolderType::PersistentData) return folders.persistentData;
  return JsonDataFolder(platform, folders);
}

Result<PlatformInfo> PlatformInfo::FromSettings(const Settings& settings) {
  PlatformInfo info;
  if (auto name = settings.GetString("platform"); name && !name->empty()) {
    auto platform = ParsePlatform(*name);
    // The only error this function returns; a missing or empty setting keeps the LinuxPlayer
    // default.
    if (!platform) return Fail("setting platform: unknown platform \"" + *name + "\"");
    info.platform = *platform;
  }
  info.version = settings.GetString("app.version", PELKO_VERSION);

  AppFolders& folders = info.folders;
  // The order matters, since later defaults build on earlier results. Setting only folders.data to
  // /x puts streamingAssets at /x/StreamingAssets and leaves persistentData where it was.
  folders.persistentData = Setting(settings, "folders.persistent_data",
                                   XdgFolder(settings, "XDG_DATA_HOME", ".local/share"));
  folders.data = Setting(settings, "folders.data", folders.persistentData / "AppData");
  folders.streamingAssets =
      Setting(settings, "folders.streaming_assets", folders.data / "StreamingAssets");
  folders.resources = Setting(settings, "folders.resources", BuiltInResourcesFolder());
  folders.temporaryCache =
      Setting(settings, "folders.temporary", XdgFolder(settings, "XDG_CACHE_HOME", ".cache"));
  folders.config =
      Setting(settings, "folders.config", XdgFolder(settings, "XDG_CONFIG_HOME", ".config"));
  return info;
}

const PlatformInfo& PlatformInfo::Current() {
  // The lock is held through the first construction, so threads that arrive together build the
  // value once.
  std::lock_guard lock(currentLock);
  auto& slot = CurrentSlot();
  if (!slot) {
    Result<PlatformInfo> info = FromSettings(Settings::Current());
    if (!info) {
      Log::Error("{}; using the desktop defaults", info.error());
      // The retry uses settings made from an empty fixed environment instead of the ones whose
      // platform name was refused.
      info = FromSettings(Settings(Settings::FixedEnvironment({})));
    }
    slot = std::move(*info);
  }
  return *slot;
}

void PlatformInfo::SetCurrent(PlatformInfo info) {
  std::lock_guard lock(currentLock);
  // References handed out by Current refer to this same slot and see the new values, and the lock
  // does not cover reads through them. So this belongs at start-up, before other threads read.
  CurrentSlot() = std::move(info);
}

}  // namespace pelko
