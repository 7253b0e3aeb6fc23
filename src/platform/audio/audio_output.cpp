/*
 * Holds the process's device and a list of weak references to buses. SDL calls Callback on its own
 * thread, which sums the live buses into one buffer, while Attach and Detach edit the list under
 * the same mutex. Buses may be attached before the device opens and stay listed after it closes.
 */
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/engine/log.h"

namespace pelko {

namespace {

struct DeviceState {
  std::mutex mutex;  // guards buses only; the device fields are frame-loop state
  std::vector<std::weak_ptr<MixBus>> buses;
  SDL_AudioDeviceID device = 0;
  bool failed = false;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

void Callback(void* /*user*/, Uint8* stream, int length) {
  // Buses add to what the buffer holds, so it must start at zero; with no live bus this is the
  // silence played.
  std::memset(stream, 0, static_cast<std::size_t>(length));
  auto* out = reinterpret_cast<float*>(stream);  // NOLINT: the device format is float
  // With two channels a frame takes 8 bytes, so 8192 bytes make 1024 frames.
  const std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * kMixChannels);
  DeviceState& state = State();
  std::lock_guard lock(state.mutex);
  for (const std::weak_ptr<MixBus>& weak : state.buses) {
    // The locked pointer keeps the bus alive until its Mix returns, even if its owner lets go
    // meanwhile.
    if (std::shared_ptr<MixBus> bus = weak.lock()) bus->Mix(out, frames);
  }
}

}  // namespace

bool AudioOutput::Open() {
  DeviceState& state = State();
  if (state.device != 0) return true;
  // A failure is remembered for the whole run; Close does not clear it.
  if (state.failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state.failed = true;
    Log::Warning("audio: no sound: {}", SDL_GetError());
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kMixSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kMixChannels;
  wanted.samples = 1024;
  wanted.callback = Callback;
  SDL_AudioSpec got{};
  // No allowed changes: SDL converts to whatever the hardware wants behind the callback.
  state.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (state.device == 0) {
    state.failed = true;
    Log::Warning("audio: no sound device: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused, so the callback first runs after this call.
  SDL_PauseAudioDevice(state.device, 0);
  Log::Info("audio: playing through {}", SDL_GetCurrentAudioDriver());
  return true;
}

void AudioOutput::Close() {
  DeviceState& state = State();
  if (state.device == 0) return;
  // Called without the mutex: SDL waits here for a running callback, which may itself be waiting
  // for that mutex.
  SDL_CloseAudioDevice(state.device);
  state.device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::IsOpen() {
  return State().device != 0;
}

void AudioOutput::Attach(const std::shared_ptr<MixBus>& bus) {
  DeviceState& state = State();
  std::lock_guard lock(state.mutex);
  state.buses.push_back(bus);
}

void AudioOutput::Detach(const MixBus* bus) {
  DeviceState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.buses, [bus](const std::weak_ptr<MixBus>& weak) {
    std::shared_ptr<MixBus> live = weak.lock();
    // Also sweeps out entries whose bus has already gone.
    return !live || live.get() == bus;
  });
}

}  // namespace pelko
