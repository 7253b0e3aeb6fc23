/*
 * Turns text into a clip by running espeak-ng synchronously and converting its 16-bit mono output
 * to the mix format. SynthesizeSpeech holds a process-wide lock while it opens the engine if
 * needed, selects the voice and collects samples. The samples reach its local vector through the
 * callback's user_data pointer, and ToMixFormat then resamples them.
 */
#include "platform/audio/speech_synthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mix_resampler.h"

namespace pelko {

namespace {

// espeak-ng hands its samples (mono, 16-bit) to this callback, in pieces.
int CollectSamples(short* wave, int count, espeak_EVENT* events) {
  // espeak-ng signals the end of synthesis with a null wave, which adds nothing.
  if (wave != nullptr && count > 0 && events != nullptr && events->user_data != nullptr) {
    auto* samples = static_cast<std::vector<std::int16_t>*>(events->user_data);
    samples->insert(samples->end(), wave, wave + count);
  }
  return 0;  // go on
}

// The synthesiser, opened once for the process: its sample rate, or 0 when it could not be.
int SampleRate() {
  // The static initialiser runs once, so a failed opening is remembered as 0 and not retried.
  static const int rate = [] {
    const int opened =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // espeak_Initialize returns the sample rate in Hz, or a negative value on error.
    if (opened <= 0) return 0;
    espeak_SetSynthCallback(CollectSamples);
    return opened;
  }();
  return rate;
}

Result<SoundClipPtr> ToMixFormat(const std::vector<std::int16_t>& mono, int rate,
                                 std::string name) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  // An empty text is a success with an empty clip, and needs no resampler.
  if (mono.empty()) return clip;
  const AVChannelLayout single = AV_CHANNEL_LAYOUT_MONO;
  Result<MixResampler> resample = MixResampler::Open(single, AV_SAMPLE_FMT_S16, rate);
  if (!resample) return Fail("cannot convert the spoken text to the mix format");
  const auto* in = reinterpret_cast<const std::uint8_t*>(mono.data());
  resample->Append(clip->samples, &in, static_cast<int>(mono.size()));
  return clip;
}

}  // namespace

Result<SoundClipPtr> SynthesizeSpeech(std::string_view text, std::string_view voice) {
  // The selected voice is global engine state, so selection and synthesis must stay under one
  // lock.
  static std::mutex speaking;
  std::lock_guard lock(speaking);
  const int rate = SampleRate();
  if (rate == 0) return Fail("cannot open espeak-ng (is espeak-ng-data installed?)");
  const std::string voiceName(voice);
  if (espeak_SetVoiceByName(voiceName.c_str()) != EE_OK) {
    return Fail("espeak-ng has no voice \"" + voiceName + "\"");
  }
  std::vector<std::int16_t> mono;
  const std::string utf8(text);
  if (!utf8.empty()) {
    // The size counts the terminating zero. The address of mono comes back as user_data, so mono
    // must live until synthesis has finished.
    const espeak_ERROR spoken = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &mono);
    if (spoken != EE_OK || espeak_Synchronize() != EE_OK) {
      return Fail("espeak-ng could not speak the text");
    }
  }
  return ToMixFormat(mono, rate, "speech:" + voiceName);
}

}  // namespace pelko
