/*
 * Produces clips in the mix format, either from constant sample values or from a WAV file. Loading
 * goes through SDL in steps: decode the file, build a conversion, convert in place in a scratch
 * buffer, then copy whole frames into the clip. Each failing step returns a message with the
 * file's path and no clip.
 */
#include "platform/audio/sound_clip.h"

#include <SDL.h>

#include <cstring>

namespace pelko {

namespace {

// SDL_LoadWAV's buffer, freed with SDL_FreeWAV.
struct WavBuffer {
  Uint8* data = nullptr;
  Uint32 length = 0;
  WavBuffer() = default;
  // A copy would free the same SDL buffer twice.
  WavBuffer(const WavBuffer&) = delete;
  WavBuffer& operator=(const WavBuffer&) = delete;
  ~WavBuffer() {
    if (data) SDL_FreeWAV(data);
  }
};

}  // namespace

std::shared_ptr<SoundClip> SoundClip::Constant(std::size_t frames, float left, float right) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = "constant";
  clip->samples.reserve(frames * kMixChannels);
  for (std::size_t i = 0; i < frames; ++i) {
    clip->samples.push_back(left);
    clip->samples.push_back(right);
  }
  return clip;
}

Result<SoundClipPtr> LoadSoundClip(const std::filesystem::path& file) {
  const std::string name = file.string();
  SDL_AudioSpec spec{};
  WavBuffer wav;
  if (!SDL_LoadWAV(name.c_str(), &spec, &wav.data, &wav.length)) {
    return Fail("cannot read sound " + name + ": " + SDL_GetError());
  }
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kMixChannels,
                        kMixSampleRate) < 0) {
    return Fail("cannot convert sound " + name + ": " + SDL_GetError());
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, not just the
  // input. One second of mono 16-bit sound at 24 kHz grows from 48000 to 384000 bytes.
  std::vector<Uint8> buffer(static_cast<std::size_t>(wav.length) *
                            static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(buffer.data(), wav.data, wav.length);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(wav.length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    return Fail("cannot convert sound " + name + ": " + SDL_GetError());
  }
  // len_cvt is set by the conversion; without one, the input length still applies.
  const std::size_t bytes =
      cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : static_cast<std::size_t>(wav.length);
  auto clip = std::make_shared<SoundClip>();
  clip->name = file.stem().string();
  // Whole 8-byte frames count, so 20 bytes give 2 frames and the last 4 are dropped.
  const std::size_t frames = bytes / (sizeof(float) * kMixChannels);
  clip->samples.resize(frames * kMixChannels);
  std::memcpy(clip->samples.data(), buffer.data(), clip->samples.size() * sizeof(float));
  if (clip->samples.empty()) return Fail("sound " + name + " has no samples");
  return clip;
}

}  // namespace pelko
