#pragma once
// A sound player placed on a scene object: one clip played (looping or not) with Play, plus
// any number of overlapping one-shots. It sends to a group of `mixer` (by name, e.g.
// "Music"); without a mixer it sends to the device's plain default bus. Playback stops when
// the player is disabled or destroyed.
//
//   {"type": "AudioSource", "fields": {"clip": "Audio/music_bed", "loop": true,
//                                      "mixer": {"ref": "Audio"}, "outputGroup": "Music"}}
//   source->Play();
//   source->PlayOneShot(click);         // overlaps whatever is playing
//   source->SetVolume(0.5f);             // reaches the playing voices at once

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_clip.h"
#include "platform/engine/object.h"

namespace pelko {

class AudioSource : public Behaviour {
 public:
  SoundClipPtr clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnAwake = false;
  Ref<AudioMixer> mixer;
  std::string outputGroup;

  void Play();
  void Stop();
  void PlayOneShot(SoundClipPtr oneShot, float volumeScale = 1.f);
  // The Play clip is sounding (one-shots do not count).
  [[nodiscard]] bool isPlaying() const;
  void SetVolume(float value);
  void SetLoop(bool value);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  // The bus this player sends to, chosen at each start of a sound.
  std::shared_ptr<MixBus> Output(int& group);
  std::shared_ptr<MixBus> bus_;  // where the last sound went, so Stop reaches it
  std::uint64_t id_ = NextId();
  static std::uint64_t NextId();

 public:
  BOOST_DESCRIBE_CLASS(AudioSource, (),
                       (clip, volume, loop, playOnAwake, mixer, outputGroup, Play, Stop, SetVolume,
                        SetLoop),
                       (), ())
};

}  // namespace pelko
