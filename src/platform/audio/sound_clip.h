#pragma once
// A sound clip asset: a WAV file decoded once and converted to the mix format (32-bit float,
// stereo, 48 kHz, interleaved), so the audio callback only adds samples. Clips are shared by
// pointer between the players and the mixer's voices; the samples never change after
// loading, so the callback may read them while the frame loop holds the same clip.
//
//   Result<SoundClipPtr> click = LoadSoundClip("resources/Audio/click.wav");
//   if (!click) Log::Warning("{}", click.error());

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

inline constexpr int kMixSampleRate = 48000;
inline constexpr int kMixChannels = 2;

struct SoundClip {
  std::string name;
  std::vector<float> samples;  // interleaved stereo at kMixSampleRate

  [[nodiscard]] std::size_t frames() const { return samples.size() / kMixChannels; }
  [[nodiscard]] float length() const {
    return static_cast<float>(frames()) / static_cast<float>(kMixSampleRate);
  }
  // A clip made in code (tests, generated tones): `frames` stereo frames of `left`/`right`.
  [[nodiscard]] static std::shared_ptr<SoundClip> Constant(std::size_t frames, float left,
                                                           float right);
};
using SoundClipPtr = std::shared_ptr<SoundClip>;

// Reads a WAV file and converts it to the mix format. Failures name the file.
[[nodiscard]] Result<SoundClipPtr> LoadSoundClip(const std::filesystem::path& file);

}  // namespace pelko
