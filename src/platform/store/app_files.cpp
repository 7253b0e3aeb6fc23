/*
 * Finds the app's read-only folder from where the program runs and resolves relative paths against
 * it. AppDataFolder works the folder out on its first call and keeps it, so later lookups use the
 * same one.
 */
#include "platform/store/app_files.h"

#include <system_error>

#ifndef PELKO_SOURCE_DIR
#define PELKO_SOURCE_DIR "."
#endif
// The install's share/pelko as seen from its bin/ (GNU layout unless configured otherwise).
#ifndef PELKO_DATA_FROM_BIN
#define PELKO_DATA_FROM_BIN "../share/pelko"
#endif

namespace pelko {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // The empty path returned on failure makes AppDataFolderFrom skip the installed layout and use
  // the source folder.
  return error ? fs::path() : executable.parent_path();
}

}  // namespace

fs::path AppDataFolderFrom(const fs::path& executableFolder, const fs::path& dataFromBin,
                           const fs::path& sourceFolder) {
  std::error_code error;
  if (!executableFolder.empty()) {
    // Joined as text, without asking the disk: /usr/bin with ../share/pelko gives
    // /usr/share/pelko.
    const fs::path installed = (executableFolder / dataFromBin).lexically_normal();
    if (fs::is_directory(installed / "resources", error)) return installed;
  }
  return sourceFolder;
}

fs::path AppDataFolder() {
  static const fs::path folder =
      AppDataFolderFrom(ExecutableFolder(), PELKO_DATA_FROM_BIN, PELKO_SOURCE_DIR);
  return folder;
}

fs::path BuiltInResourcesFolder() {
  return AppDataFolder() / "resources";
}

fs::path FindAppFile(const fs::path& path) {
  std::error_code error;
  if (path.empty() || path.is_absolute() || fs::exists(path, error)) return path;
  const fs::path bundled = AppDataFolder() / path;
  return fs::is_regular_file(bundled, error) ? bundled : path;
}

}  // namespace pelko
