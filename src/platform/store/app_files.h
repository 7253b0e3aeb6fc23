#pragma once
// Where the app's own read-only files are: resources/, scenes/ and tours/ live together in
// one folder, <prefix>/share/pelko beside an installed program's bin/, else the checkout the
// program was built from (a run from the build folder). The installed layout is checked
// first, so a package built from a checkout still reads only its own files.
//
//   pelko --scene scenes/feed_tour.json    // from any working folder: the working folder's
//                                          // scenes/ when it has the file, else the app's
//   fs::path scene = FindAppFile("scenes/feed_tour.json");

#include <filesystem>

namespace pelko {

// The app's folder as seen from `executableFolder`: `executableFolder / dataFromBin` when it
// holds resources/, else `sourceFolder`.
[[nodiscard]] std::filesystem::path AppDataFolderFrom(const std::filesystem::path& executableFolder,
                                                      const std::filesystem::path& dataFromBin,
                                                      const std::filesystem::path& sourceFolder);

// The app's folder for this program (found from /proc/self/exe).
[[nodiscard]] std::filesystem::path AppDataFolder();

// The built-in resources: AppDataFolder() / "resources".
[[nodiscard]] std::filesystem::path BuiltInResourcesFolder();

// A relative path that names nothing from the working folder but a file of the app's
// folder becomes that file; any other path comes back as it was (so errors name it).
[[nodiscard]] std::filesystem::path FindAppFile(const std::filesystem::path& path);

}  // namespace pelko
