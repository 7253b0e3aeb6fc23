/*
 * Starts voices on a bus and tags them with this player's id, so that later stops and changes
 * reach its own sounds only. The bus is chosen again for each sound, and bus_ keeps the latest
 * choice for the calls that follow.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_output.h"

namespace pelko {

namespace {

// Players without a mixer send here: one group-less bus, attached on first use.
const std::shared_ptr<MixBus>& DefaultBus() {
  // The static pointer keeps this bus alive, since the output holds only a weak reference.
  static const std::shared_ptr<MixBus> bus = [] {
    auto made = std::make_shared<MixBus>();
    AudioOutput::Attach(made);
    return made;
  }();
  return bus;
}

}  // namespace

std::uint64_t AudioSource::NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

std::shared_ptr<MixBus> AudioSource::Output(int& group) {
  // Group -1 means no group gain; a name the mixer lacks ends up there too, so the sound still
  // plays.
  group = -1;
  if (AudioMixer* target = mixer.Get()) {
    if (!outputGroup.empty()) group = target->FindGroup(outputGroup);
    return target->bus();
  }
  return DefaultBus();
}

void AudioSource::Play() {
  // Comes before the clip check, so Play without a clip still silences the previous one; one-shots
  // ring on.
  if (bus_) bus_->StopVoices(id_, false);
  if (!clip) return;
  int group = -1;
  bus_ = Output(group);
  bus_->StartVoice({clip, id_, group, volume, loop, false});
}

void AudioSource::Stop() {
  if (bus_) bus_->StopVoices(id_, true);
}

void AudioSource::PlayOneShot(SoundClipPtr oneShot, float volumeScale) {
  if (!oneShot) return;
  int group = -1;
  std::shared_ptr<MixBus> output = Output(group);
  // Only one bus is remembered, so sounds on the old one are stopped before it is replaced; Stop
  // could not reach them afterwards.
  if (bus_ && bus_ != output) bus_->StopVoices(id_, true);
  bus_ = std::move(output);
  bus_->StartVoice({std::move(oneShot), id_, group, volume, false, true, volumeScale});
}

bool AudioSource::isPlaying() const {
  return bus_ && bus_->IsPlaying(id_, false);
}

void AudioSource::SetVolume(float value) {
  volume = value;
  if (bus_) bus_->SetOwnerVolume(id_, volume);
}

void AudioSource::SetLoop(bool value) {
  loop = value;
  if (bus_) bus_->SetOwnerLoop(id_, loop);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace pelko
