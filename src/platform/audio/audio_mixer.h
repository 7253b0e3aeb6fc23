#pragma once
// A mixer placed in a scene: named groups, each with a decibel level exposed under a
// parameter name, and an optional parent group. A player sending to "Music" is scaled by
// the gains of "Music" and of its parent "Master". The default groups are the app's own:
// Master ("GlobalVolume"), Music ("MusicVolume") and SFX ("SFXVolume"), all at 0 dB; a
// scene may set other start levels or groups. The mixer owns its MixBus and attaches it to
// the audio device for as long as it lives.
//
//   {"type": "AudioMixer", "fields": {"groups": [
//     {"name": "Master", "parameter": "GlobalVolume", "volume": 0},
//     {"name": "Music", "parent": "Master", "parameter": "MusicVolume", "volume": -8}]}}
//   mixer->SetFloat("MusicVolume", -80.f);   // silence

#include <boost/describe.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/mix_bus.h"
#include "platform/engine/component.h"

namespace pelko {

struct AudioMixerGroup {
  std::string name;
  std::string parent;     // empty: straight to the output
  std::string parameter;  // the exposed name of `volume`
  float volume = 0.f;     // decibels
};
BOOST_DESCRIBE_STRUCT(AudioMixerGroup, (), (name, parent, parameter, volume))

class AudioMixer : public Behaviour {
 public:
  std::vector<AudioMixerGroup> groups = {{"Master", "", "GlobalVolume", 0.f},
                                         {"Music", "Master", "MusicVolume", 0.f},
                                         {"SFX", "Master", "SFXVolume", 0.f}};

  // False (and a log line) when the mixer exposes no parameter of that name.
  bool SetFloat(const std::string& parameter, float decibels);
  [[nodiscard]] std::optional<float> GetFloat(const std::string& parameter);

  // Built from `groups` on first use (after the scene has set them); later edits of
  // `groups` do not reach it.
  [[nodiscard]] const std::shared_ptr<MixBus>& bus();
  [[nodiscard]] int FindGroup(const std::string& name);

  ~AudioMixer() override;

 private:
  std::shared_ptr<MixBus> bus_;

 public:
  BOOST_DESCRIBE_CLASS(AudioMixer, (), (groups), (), ())
};

}  // namespace pelko
