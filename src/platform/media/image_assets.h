#pragma once
// Lets scenes name pictures by resource path: a Texture or Sprite field set to
// "images/badge" (extension optional) reads resources/images/badge.png (or .jpg ...) through
// the image codecs. A picture named by several objects is read once and shared, for as
// long as the process runs. Paths are kept inside the resources folder.
//
//   RegisterImageAssetLoaders(PlatformInfo::Current().folders.resources);
//   // scene: {"type": "Image", "fields": {"sprite": "images/badge"}}   (no extension)

#include <filesystem>

namespace pelko {

void RegisterImageAssetLoaders(std::filesystem::path resources);
// The same from the running platform's resources folder, looked up at each load (what the
// widgets register, so a scene with pictures loads wherever its components were registered).
void RegisterImageAssetLoaders();

}  // namespace pelko
