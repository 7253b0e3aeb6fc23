#pragma once
// The video player component by name for scenes, and video clips by resource path: a
// VideoClip field set to "Video/pelko" names resources/Video/pelko.mp4 (or .webm ...).

#include <filesystem>

namespace pelko {

void RegisterVideoComponents();
void RegisterVideoAssetLoader(std::filesystem::path resources);
// Each load reads the current platform's resources folder.
void RegisterVideoAssetLoader();

}  // namespace pelko
