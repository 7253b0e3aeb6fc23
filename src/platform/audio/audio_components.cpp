/*
 * Ties the mixer and the player to the type names scenes use, and adds the loaders for sound
 * assets.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_assets.h"
#include "platform/engine/reflection.h"

namespace pelko {

void RegisterAudioComponents() {
  RegisterComponent<AudioMixer>("AudioMixer");
  RegisterComponent<AudioSource>("AudioSource");
  RegisterSoundAssetLoaders();
}

}  // namespace pelko
