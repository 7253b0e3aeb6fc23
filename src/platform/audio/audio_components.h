#pragma once
// Registers the sound players and the mixer with the scene loader, and lets scene fields
// name clips in the app's resources folder.

namespace pelko {

void RegisterAudioComponents();

}  // namespace pelko
