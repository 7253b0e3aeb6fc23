/*
 * Turns the scene's group list into a MixBus and passes name lookups and level changes on to it.
 * Each of those calls goes through bus(), so whichever comes first builds the bus.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_output.h"
#include "platform/engine/log.h"

namespace pelko {

// Tests bus_ rather than calling bus(), so an unused mixer does not build one just to detach it.
AudioMixer::~AudioMixer() {
  if (bus_) AudioOutput::Detach(bus_.get());
}

const std::shared_ptr<MixBus>& AudioMixer::bus() {
  if (bus_) return bus_;
  bus_ = std::make_shared<MixBus>();
  // A group names its parent by name, in any order of the list; the bus indices follow it.
  auto indexOf = [this](const std::string& name) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (groups[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  for (const AudioMixerGroup& group : groups) {
    // Groups are added in list order, so list positions equal bus indices: by default Master is 0
    // with parent -1, Music and SFX have parent 0.
    const int parent = group.parent.empty() ? -1 : indexOf(group.parent);
    if (!group.parent.empty() && parent < 0) {
      Log::Warning("audio: mixer group {} names a missing parent {}", group.name, group.parent);
    }
    (void)bus_->AddGroup(group.name, parent, group.parameter, group.volume);
  }
  AudioOutput::Attach(bus_);
  return bus_;
}

int AudioMixer::FindGroup(const std::string& name) {
  return bus()->FindGroup(name);
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
  if (bus()->SetFloat(parameter, decibels)) return true;
  Log::Warning("audio: mixer has no parameter {}", parameter);
  return false;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) {
  return bus()->GetFloat(parameter);
}

}  // namespace pelko
