// One audio callback's work: mixing a device buffer (1024 stereo frames, about 21 ms at
// 48 kHz) with a looping music bed and a handful of overlapping effects, through the
// app's three groups. The callback holds the bus lock for this long.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mix_bus.h"

namespace pelko {
namespace {

void BM_MixDeviceBuffer(benchmark::State& state) {
  MixBus bus;
  const int master = bus.AddGroup("Master", -1, "GlobalVolume", 0.f);
  const int music = bus.AddGroup("Music", master, "MusicVolume", -8.f);
  const int sfx = bus.AddGroup("SFX", master, "SFXVolume", -3.f);
  bus.StartVoice({SoundClip::Constant(kMixSampleRate * 4, 0.1f, 0.1f), 1, music, 0.6f, true});
  for (int i = 0; i < state.range(0); ++i) {
    // Looping so the voice count stays put across iterations.
    bus.StartVoice({SoundClip::Constant(2000, 0.05f, 0.05f), 2, sfx, 1.f, true, true});
  }
  std::vector<float> out(1024 * kMixChannels);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.f);
    bus.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelko
