#pragma once
// The mixing core shared by the frame loop and the audio callback. It holds the mixer's
// groups (each with an exposed decibel level and an optional parent group) and the voices
// that play clips into them. Mix() adds every voice into a buffer: sample * voice volume *
// the product of the gains of its group and the group's ancestors. Voices that reach the end
// of a clip wrap when looping and are dropped otherwise.
//
// Both sides take the one mutex only for short, bounded work (a voice list edit, one mix
// pass): the callback never waits for a frame to finish.
//
//   MixBus bus;
//   int master = bus.AddGroup("Master", -1, "GlobalVolume", 0.f);
//   int music = bus.AddGroup("Music", master, "MusicVolume", -6.f);
//   bus.StartVoice({.clip = bed, .owner = 1, .group = music, .volume = 1.f, .loop = true});
//   bus.Mix(buffer.data(), 512);   // 512 stereo frames

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace pelko {

// Levels at or below this are silence (a gain of exactly 0).
inline constexpr float kSilentDecibels = -80.f;
[[nodiscard]] float DecibelsToGain(float decibels);

struct VoiceStart {
  SoundClipPtr clip;
  std::uint64_t owner = 0;  // the player that started it
  int group = -1;           // -1: straight to the output
  float volume = 1.f;       // the owner's volume; follows SetOwnerVolume
  bool loop = false;
  bool oneShot = false;
  float scale = 1.f;  // a one-shot's own volume, on top of its owner's
};

class MixBus {
 public:
  // Adds a group; `parameter` is the name its level is exposed under (may be empty).
  int AddGroup(std::string name, int parent, std::string parameter, float decibels);
  [[nodiscard]] int FindGroup(std::string_view name) const;

  // Exposed parameters; false when the bus has no parameter of that name.
  bool SetFloat(std::string_view parameter, float decibels);
  [[nodiscard]] std::optional<float> GetFloat(std::string_view parameter) const;
  // The gain a voice of `group` is scaled by: the product of the group chain's gains.
  [[nodiscard]] float GroupGain(int group) const;

  void StartVoice(VoiceStart start);
  // Stops the owner's voices: the one-shots too when `oneShots`.
  void StopVoices(std::uint64_t owner, bool oneShots = true);
  // Sets the volume of every voice of the owner (one-shots keep their own scale on top).
  void SetOwnerVolume(std::uint64_t owner, float volume);
  void SetOwnerLoop(std::uint64_t owner, bool loop);
  [[nodiscard]] bool IsPlaying(std::uint64_t owner, bool oneShots = false) const;
  [[nodiscard]] std::size_t VoiceCount() const;

  // Adds `frames` stereo frames into `out` (interleaved); the caller clears it first.
  void Mix(float* out, std::size_t frames);

 private:
  struct Group {
    std::string name;
    int parent = -1;
    std::string parameter;
    float decibels = 0.f;
  };
  struct Voice {
    VoiceStart start;
    std::size_t position = 0;  // in frames
  };
  [[nodiscard]] float GroupGainLocked(int group) const;

  mutable std::mutex mutex_;
  std::vector<Group> groups_;
  std::vector<Voice> voices_;
};

}  // namespace pelko
