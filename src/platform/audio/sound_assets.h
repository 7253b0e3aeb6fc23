#pragma once
// Lets scenes name sound clips by resource path: a SoundClip field set to "Audio/click"
// reads resources/Audio/click.wav once; later players naming it share the clip.
// RegisterAudioComponents() registers the form without a folder, which reads the app's
// resources folder (PlatformInfo) when a scene names a clip.
//
//   RegisterSoundAssetLoaders(testResources);
//   // scene: {"type": "AudioSource", "fields": {"clip": "Audio/click"}}

#include <filesystem>

namespace pelko {

void RegisterSoundAssetLoaders(std::filesystem::path resources);
void RegisterSoundAssetLoaders();

}  // namespace pelko
