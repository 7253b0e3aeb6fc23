/*
 * Mixes voices into a float buffer, scaling each by its own volume and by the gains of its group
 * and that group's ancestors. Control calls and Mix take the same mutex, so a change lands between
 * two mixed blocks. Time passes only in Mix, which moves voices forward and drops the finished
 * ones.
 */
#include "platform/audio/mix_bus.h"

#include <algorithm>
#include <cmath>

namespace pelko {

float DecibelsToGain(float decibels) {
  // Gives an exact zero at the cut-off, which the power alone never reaches. Above it, 0 dB is
  // gain 1 and every 20 dB is a factor of ten.
  if (decibels <= kSilentDecibels) return 0.f;
  return std::pow(10.f, decibels / 20.f);
}

// The returned index is what voices and child groups refer to. A parent may be added after its
// child, because parents are looked up only when a gain is computed.
int MixBus::AddGroup(std::string name, int parent, std::string parameter, float decibels) {
  std::lock_guard lock(mutex_);
  groups_.push_back({std::move(name), parent, std::move(parameter), decibels});
  return static_cast<int>(groups_.size()) - 1;
}

int MixBus::FindGroup(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool MixBus::SetFloat(std::string_view parameter, float decibels) {
  std::lock_guard lock(mutex_);
  bool found = false;
  for (Group& group : groups_) {
    // Groups without a parameter store an empty name, so an empty request must match nothing.
    // Groups sharing a name are all set, while GetFloat answers from the first.
    if (!parameter.empty() && group.parameter == parameter) {
      group.decibels = decibels;
      found = true;
    }
  }
  return found;
}

std::optional<float> MixBus::GetFloat(std::string_view parameter) const {
  std::lock_guard lock(mutex_);
  for (const Group& group : groups_) {
    if (!parameter.empty() && group.parameter == parameter) return group.decibels;
  }
  return std::nullopt;
}

float MixBus::GroupGain(int group) const {
  std::lock_guard lock(mutex_);
  return GroupGainLocked(group);
}

float MixBus::GroupGainLocked(int group) const {
  float gain = 1.f;
  // Bounded by the group count so a parent cycle cannot hang the callback.
  for (std::size_t steps = 0;
       group >= 0 && static_cast<std::size_t>(group) < groups_.size() && steps < groups_.size();
       ++steps) {
    // Multiplying gains adds decibels: a group at -8 under a parent at -4 plays at -12 dB, about
    // 0.25. Index -1 skips the loop and leaves gain 1.
    gain *= DecibelsToGain(groups_[static_cast<std::size_t>(group)].decibels);
    group = groups_[static_cast<std::size_t>(group)].parent;
  }
  return gain;
}

void MixBus::StartVoice(VoiceStart start) {
  // Mix relies on this: a looping clip with no frames would wrap to 0 and read past its samples.
  if (!start.clip || start.clip->frames() == 0) return;
  Voice voice{std::move(start), 0};
  std::lock_guard lock(mutex_);
  voices_.push_back(std::move(voice));
}

void MixBus::StopVoices(std::uint64_t owner, bool oneShots) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [&](const Voice& voice) {
    return voice.start.owner == owner && (oneShots || !voice.start.oneShot);
  });
}

void MixBus::SetOwnerVolume(std::uint64_t owner, float volume) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.start.owner == owner) voice.start.volume = volume;
  }
}

void MixBus::SetOwnerLoop(std::uint64_t owner, bool loop) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.start.owner == owner && !voice.start.oneShot) voice.start.loop = loop;
  }
}

bool MixBus::IsPlaying(std::uint64_t owner, bool oneShots) const {
  std::lock_guard lock(mutex_);
  // Finished voices are erased by Mix, so being in the list is what counts as playing.
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& voice) {
    return voice.start.owner == owner && (oneShots || !voice.start.oneShot);
  });
}

std::size_t MixBus::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void MixBus::Mix(float* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  for (Voice& voice : voices_) {
    const std::vector<float>& samples = voice.start.clip->samples;
    const std::size_t length = voice.start.clip->frames();
    const float gain = voice.start.volume * voice.start.scale * GroupGainLocked(voice.start.group);
    for (std::size_t frame = 0; frame < frames; ++frame) {
      // Checked before each read, so a loop joins without a gap: 3 frames looped into a block of 5
      // play 0, 1, 2, 0, 1 and leave the position at 2.
      if (voice.position >= length) {
        if (!voice.start.loop) break;
        voice.position = 0;
      }
      const std::size_t at = voice.position * kMixChannels;
      out[frame * kMixChannels] += samples[at] * gain;
      out[frame * kMixChannels + 1] += samples[at + 1] * gain;
      ++voice.position;
    }
  }
  std::erase_if(voices_, [](const Voice& voice) {
    // A looping voice may stop exactly at its end; it stays and wraps in the next block.
    return !voice.start.loop && voice.position >= voice.start.clip->frames();
  });
  // Clamped after all voices are summed, so 0.8 + 0.7 becomes 1. This covers the whole buffer,
  // including what earlier buses added.
  for (std::size_t i = 0; i < frames * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace pelko
