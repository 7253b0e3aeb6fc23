#pragma once
// Spoken text: espeak-ng reads a text aloud into a sound clip in the mix format (48 kHz
// stereo float), which the app plays through its mixer like any other clip (a window run is
// heard, a headless one mixes the same samples silently). The voice is espeak-ng's Spanish
// one by default. Frame-loop thread only: espeak-ng keeps one global synthesiser.
//
//   Result<SoundClipPtr> prompt = SynthesizeSpeech("Toca los números ocho, tres y cinco");
//   if (prompt) source.PlayOneShot(*prompt);

#include <string_view>

#include "platform/audio/sound_clip.h"
#include "platform/engine/result.h"

namespace pelko {

// The clip of `text` spoken by `voice` (an espeak-ng voice name); an empty text gives an
// empty clip. Fails, saying why, when espeak-ng or its voice data cannot be opened.
[[nodiscard]] Result<SoundClipPtr> SynthesizeSpeech(std::string_view text,
                                                    std::string_view voice = "es");

}  // namespace pelko
