/*
 * Finds the user's pictures folder and writes JPEG bytes into an album below it, through whichever
 * gallery Gallery::Current returns. The folder comes from the first usable source: the
 * XDG_PICTURES_DIR variable, the user-dirs.dirs file, then Pictures under the home folder. A
 * Recorder makes itself the current gallery while it lives and keeps the images in memory instead
 * of writing them.
 */
#include "platform/native/gallery.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/path_guard.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

Gallery*& Installed() {
  static Gallery* installed = nullptr;
  return installed;
}

std::optional<fs::path> HomeFolder(const Settings& settings) {
  if (auto home = settings.EnvironmentVariable("HOME"); home && !home->empty()) return *home;
  return std::nullopt;
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs; only the "$HOME/..." and absolute
// forms the format allows.
std::optional<fs::path> FromUserDirsFile(const Settings& settings, const fs::path& home) {
  fs::path configHome = home / ".config";
  // A relative value is ignored, and .config under the home folder stays in use.
  if (auto value = settings.EnvironmentVariable("XDG_CONFIG_HOME");
      value && fs::path(*value).is_absolute()) {
    configHome = *value;
  }
  std::ifstream file(configHome / "user-dirs.dirs");
  std::string line;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  while (std::getline(file, line)) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // Drops six characters, the slash included, because joining an absolute "/Pictures" would
    // replace home instead of extending it. With home /home/u, "$HOME/Pictures" gives
    // /home/u/Pictures.
    if (value.starts_with("$HOME/")) return home / value.substr(6);
    if (fs::path(value).is_absolute()) return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::string_view GalleryPermissionName(GalleryPermission permission) {
  switch (permission) {
    case GalleryPermission::Denied:
      return "Denied";
    case GalleryPermission::Granted:
      return "Granted";
    case GalleryPermission::ShouldAsk:
      return "ShouldAsk";
  }
  return "Unknown";
}

Gallery& Gallery::Current() {
  if (Gallery* installed = Installed()) return *installed;
  // Built on the first call that finds no gallery installed; later changes to the settings do not
  // move its folder.
  static DesktopGallery desktop(DesktopGallery::DefaultPicturesFolder(Settings::Current()));
  return desktop;
}

DesktopGallery::DesktopGallery(fs::path picturesFolder)
    : picturesFolder_(std::move(picturesFolder)) {}

fs::path DesktopGallery::DefaultPicturesFolder(const Settings& settings) {
  if (auto value = settings.EnvironmentVariable("XDG_PICTURES_DIR");
      value && fs::path(*value).is_absolute()) {
    return *value;
  }
  const fs::path home = HomeFolder(settings).value_or(fs::temp_directory_path());
  if (auto listed = FromUserDirsFile(settings, home)) return *listed;
  return home / "Pictures";
}

GalleryPermission DesktopGallery::SaveImage(std::span<const std::uint8_t> jpeg,
                                            std::string_view album, std::string_view fileName) {
  Result<fs::path> folder = PathInside(picturesFolder_, album);
  // Each step runs only if the one before it succeeded, so a refused album or file name creates no
  // folder.
  Status saved = folder ? CheckPlainName(fileName) : Status(folder.failure());
  if (saved) saved = CreateFolders(*folder);
  if (saved) saved = WriteFileAtomically(*folder / std::string(fileName), jpeg);
  if (!saved) {
    Log::Warning("gallery: cannot save {} in album {}: {}", fileName, album, saved.error());
    return GalleryPermission::Denied;
  }
  return GalleryPermission::Granted;
}

// Remembers the gallery it replaces, so recorders can nest. They must be destroyed in reverse
// order, or a stale pointer is put back.
Gallery::Recorder::Recorder(GalleryPermission answerToGive)
    : answer(answerToGive), previous_(std::exchange(Installed(), this)) {}

Gallery::Recorder::~Recorder() {
  Installed() = previous_;
}

GalleryPermission Gallery::Recorder::SaveImage(std::span<const std::uint8_t> jpeg,
                                               std::string_view album, std::string_view fileName) {
  // Copies everything, since the span and the views refer to the caller's memory.
  saved.push_back({{jpeg.begin(), jpeg.end()}, std::string(album), std::string(fileName)});
  return answer;
}

}  // namespace pelko
