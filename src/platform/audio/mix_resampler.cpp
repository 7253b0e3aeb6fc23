/*
 * Owns one libswresample context and uses it to turn decoded audio into interleaved stereo float
 * at kMixSampleRate. Open configures the context, Append grows the caller's vector and converts
 * straight into the new space, and Flush is the same path with no input planes. Because the
 * context carries filter state from call to call, blocks must arrive in stream order, with Flush
 * after the last one.
 */
#include "platform/audio/mix_resampler.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>

#include "platform/audio/sound_clip.h"

namespace pelko {

void MixResampler::Free::operator()(SwrContext* context) const {
  swr_free(&context);
}

Result<MixResampler> MixResampler::Open(const AVChannelLayout& layout, AVSampleFormat format,
                                        int sampleRate) {
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  AVChannelLayout in = layout;  // this libswresample takes the layouts by non-const pointer
  SwrContext* context = nullptr;
  if (swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, kMixSampleRate, &in, format,
                          sampleRate, 0, nullptr) < 0 ||
      swr_init(context) < 0) {
    // If swr_init failed, the allocated context has no owner yet; swr_free also accepts a pointer
    // to null.
    swr_free(&context);
    return Fail("cannot convert the sound to the mix format");
  }
  return MixResampler(context);
}

void MixResampler::Append(std::vector<float>& samples, const std::uint8_t* const* planes,
                          int frames) {
  // An upper bound that includes what the filter holds back, so the real count may be smaller. 441
  // frames at 22050 Hz become about 960, or 1920 floats.
  const int room = swr_get_out_samples(context_.get(), planes ? frames : 0);
  if (room <= 0) return;
  const std::size_t at = samples.size();
  samples.resize(at + static_cast<std::size_t>(room) * kMixChannels);
  auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + at);
  const int made = swr_convert(context_.get(), &out, room, const_cast<const std::uint8_t**>(planes),
                               planes ? frames : 0);
  // Trims the unused room; a conversion error gives a negative count and restores the old size.
  samples.resize(at + static_cast<std::size_t>(std::max(made, 0)) * kMixChannels);
}

void MixResampler::Flush(std::vector<float>& samples) {
  Append(samples, nullptr, 0);
}

}  // namespace pelko
