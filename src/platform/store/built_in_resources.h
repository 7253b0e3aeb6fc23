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
#include <map>
#include <memory>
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
inline constexpr std::array<std::string_view, 1> kSoundResourceExtensions = {".wav"};

[[nodiscard]] Result<std::filesystem::path> FindResource(
    const std::filesystem::path& root, std::string_view name,
    std::span<const std::string_view> extensions);

[[nodiscard]] Result<std::string> LoadTextResource(const std::filesystem::path& root,
                                                   std::string_view name);

// The resource `name` found with one of `extensions` and read by `load` (path -> Result of
// shared_ptr<T>) once per folder and name; later asks share the first result. For the
// frame-loop thread (asset loaders run there).
template <typename T, typename Load>
[[nodiscard]] Result<std::shared_ptr<T>> LoadSharedResource(
    const std::filesystem::path& root, std::string_view name,
    std::span<const std::string_view> extensions, Load load) {
  static std::map<std::string, std::shared_ptr<T>> loaded;
  std::string key = root.string() + '\n' + std::string(name);
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  Result<std::filesystem::path> file = FindResource(root, name, extensions);
  if (!file) return file.failure();
  Result<std::shared_ptr<T>> resource = load(*file);
  if (!resource) return resource.failure();
  loaded.emplace(std::move(key), *resource);
  return *resource;
}

}  // namespace pelko
