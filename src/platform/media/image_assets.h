#pragma once
// Lets scenes name pictures by resource path: a Texture or Sprite field set to
// "images/badge" (extension optional) reads resources/images/badge.png (or .jpg ...) through
// the image codecs. A picture named by several objects is read once and shared, for as
// long as the process runs. Paths are kept inside the resources folder.
//
//   RegisterImageAssetLoaders(PlatformInfo::Current().folders.resources);
//   // scene: {"type": "Image", "fields": {"sprite": "images/badge"}}   (no extension)
//
// Without a folder, each load reads the current platform's resources folder (registration
// may come before the settings are read).

#include <filesystem>

namespace pelko {

void RegisterImageAssetLoaders(std::filesystem::path resources);
void RegisterImageAssetLoaders();

}  // namespace pelko
