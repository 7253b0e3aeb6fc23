#pragma once
// Sound of any sample format, channel layout and rate brought to the mix format (32-bit
// float, stereo, kMixSampleRate, interleaved) by libswresample, appended to a clip's
// samples as it comes. One resampler serves one stream: it keeps the filter's tail between
// calls, and Flush lets that tail out at the end.
//
//   Result<MixResampler> mix = MixResampler::Open(AV_CHANNEL_LAYOUT_MONO, AV_SAMPLE_FMT_S16,
//                                                 22050);
//   mix->Append(clip.samples, planes, frameCount);
//   mix->Flush(clip.samples);

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/result.h"

struct SwrContext;

namespace pelko {

class MixResampler {
 public:
  // Fails when libswresample cannot convert from that format.
  [[nodiscard]] static Result<MixResampler> Open(const AVChannelLayout& layout,
                                                 AVSampleFormat format, int sampleRate);

  // Appends the converted sound of `frames` input frames, laid out as FFmpeg keeps them
  // (one plane when interleaved, one a channel when planar).
  void Append(std::vector<float>& samples, const std::uint8_t* const* planes, int frames);
  // Appends what the filter still holds.
  void Flush(std::vector<float>& samples);

 private:
  struct Free {
    void operator()(SwrContext* context) const;
  };
  explicit MixResampler(SwrContext* context) : context_(context) {}
  std::unique_ptr<SwrContext, Free> context_;
};

}  // namespace pelko
