#pragma once
// Lets scenes name sound clips by resource path: a SoundClip field set to "Audio/click"
// reads resources/Audio/click.wav once; later players naming it share the clip.
//
//   RegisterSoundAssetLoaders(PlatformInfo::Current().folders.resources);
//   // scene: {"type": "AudioSource", "fields": {"clip": "Audio/click"}}

#include <filesystem>

namespace pelko {

void RegisterSoundAssetLoaders(std::filesystem::path resources);

}  // namespace pelko
