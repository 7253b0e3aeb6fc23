#pragma once
// The app's built-in read-only resources (PlatformInfo's folders.resources), looked up by
// name without extension, the way scenes and the store name them: "Questions/quiz" finds
// resources/Questions/quiz.json (or .txt, ...). The name is kept inside the resources
// folder (no absolute names, no ".."). When several files share the name, the first
// extension in the list wins.
//
//   Result<std::string> quiz = LoadTextResource(folders.resources, "Questions/quiz");
//   Result<std::filesystem::path> picture =
//       FindResource(folders.resources, "Images/cover", kImageResourceExtensions);

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

// What counts as a text resource, and as an image or a video one.
inline constexpr std::array<std::string_view, 9> kTextResourceExtensions = {
    ".json", ".txt", ".xml", ".csv", ".html", ".htm", ".yaml", ".bytes", ".fnt"};
inline constexpr std::array<std::string_view, 4> kImageResourceExtensions = {".png", ".jpg",
                                                                             ".jpeg", ".tga"};
inline constexpr std::array<std::string_view, 4> kVideoResourceExtensions = {".mp4", ".webm",
                                                                             ".mov", ".ogv"};

[[nodiscard]] Result<std::filesystem::path> FindResource(
    const std::filesystem::path& root, std::string_view name,
    std::span<const std::string_view> extensions);

[[nodiscard]] Result<std::string> LoadTextResource(const std::filesystem::path& root,
                                                   std::string_view name);

}  // namespace pelko
