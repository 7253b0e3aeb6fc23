#pragma once
// Registers the sound players and the mixer with the scene loader.

namespace pelko {

void RegisterAudioComponents();

}  // namespace pelko
