/*
 * Reads a video through FFmpeg's reader, decoder and scaler. Open builds the contexts and keeps
 * them in Impl, and NextFrame feeds packets to the codec until a picture comes out, then converts
 * it and records its time. Rewind resets the same state for another pass, while DecodeSound works
 * on a second reader. FFmpeg objects sit in unique_ptrs, so the early returns on failure need no
 * cleanup.
 */
#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <string_view>

#include "platform/audio/mix_resampler.h"

namespace pelko {

namespace {

// The FFmpeg free functions used here take the pointer's address and null it; that only touches
// the deleter's own copy.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

Result<FormatPtr> OpenFormat(const std::string& source) {
  av_log_set_level(AV_LOG_FATAL);  // failures come back as results and are logged by callers
  AVFormatContext* raw = nullptr;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "rw_timeout", "10000000", 0);  // 10 s without data ends a stream
  // What a source may make FFmpeg open: a stream from an address (a playlist, say) never
  // reaches local files, and a clip never reaches the network.
  const bool address = source.find("://") != std::string::npos;
  // A source counts as an address when "://" occurs anywhere in it; a path such as
  // resources/Video/a.mp4 gets the file protocol alone.
  av_dict_set(&options, "protocol_whitelist", address ? "https,http,tls,tcp,crypto" : "file", 0);
  const int opened = avformat_open_input(&raw, source.c_str(), nullptr, &options);
  // FFmpeg leaves the options it did not use in the dictionary, so it is freed after success and
  // failure alike.
  av_dict_free(&options);
  if (opened < 0) return Fail("cannot open video " + source + ": " + AvError(opened));
  FormatPtr format(raw);
  if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
    return Fail("cannot read video " + source + ": " + AvError(found));
  }
  return format;
}

Result<CodecPtr> OpenCodec(AVStream& stream, std::string_view source) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return Fail("no decoder for " + std::string(source));
  CodecPtr context(avcodec_alloc_context3(codec));
  // The container's stream parameters must be in the context before avcodec_open2, since many
  // decoders need the size or setup data kept there.
  if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
    return Fail("cannot set up the decoder for " + std::string(source));
  }
  context->thread_count = 2;
  if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
    return Fail("cannot open the decoder for " + std::string(source) + ": " + AvError(opened));
  }
  return context;
}

}  // namespace

// Open fills this completely before a VideoDecoder exists, so the methods use format and codec
// without null checks.
struct VideoDecoder::Impl {
  std::string source;
  FormatPtr format;
  CodecPtr codec;
  int stream = -1;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScaleFreer> scale;
  double frameTime = 0;
  // Set once reading has ended and the codec has been sent its null packet; only Rewind clears it.
  bool draining = false;
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::Open(const std::string& source) {
  auto impl = std::make_unique<Impl>();
  impl->source = source;
  Result<FormatPtr> format = OpenFormat(source);
  if (!format) return format.failure();
  impl->format = std::move(*format);
  impl->stream = av_find_best_stream(impl->format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (impl->stream < 0) return Fail("no picture in " + source);
  Result<CodecPtr> codec = OpenCodec(*impl->format->streams[impl->stream], source);
  if (!codec) return codec.failure();
  impl->codec = std::move(*codec);
  // Callers size their texture from width and height, so a stream without them is refused here.
  if (impl->codec->width <= 0 || impl->codec->height <= 0) return Fail("no size in " + source);
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

int VideoDecoder::width() const {
  return impl_->codec->width;
}
int VideoDecoder::height() const {
  return impl_->codec->height;
}
double VideoDecoder::duration() const {
  const std::int64_t d = impl_->format->duration;
  // The container counts in units of 1/AV_TIME_BASE, a microsecond: 12500000 gives 12.5. An
  // unknown duration is a negative value and gives 0.
  return d > 0 ? static_cast<double>(d) / AV_TIME_BASE : 0;
}
double VideoDecoder::frameTime() const {
  return impl_->frameTime;
}

Result<bool> VideoDecoder::NextFrame(Texture& into) {
  Impl& d = *impl_;
  for (;;) {
    // The codec is asked for a picture before anything is read, because one packet may yield none
    // or several.
    const int received = avcodec_receive_frame(d.codec.get(), d.frame.get());
    if (received == 0) break;
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) return Fail("cannot decode " + d.source);
    if (d.draining) return false;
    const int read = av_read_frame(d.format.get(), d.packet.get());
    if (read < 0) {
      // A null packet makes the codec give out the pictures it still holds back for reordering;
      // the loop goes on until those are used up.
      d.draining = true;
      (void)avcodec_send_packet(d.codec.get(), nullptr);
      continue;
    }
    // Packets of other streams, such as sound, are dropped. A packet the codec rejects is skipped
    // and reading goes on.
    if (d.packet->stream_index == d.stream)
      (void)avcodec_send_packet(d.codec.get(), d.packet.get());
    // The packet is reused, so its data must be released on each pass, whether it was sent or not.
    av_packet_unref(d.packet.get());
  }
  const AVFrame& frame = *d.frame;
  // sws_getCachedContext returns the same scaler while sizes and format stay equal, and otherwise
  // frees it and makes another. Ownership is therefore given up with release() first; keeping it
  // would free the old scaler twice.
  d.scale.reset(sws_getCachedContext(
      d.scale.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
      into.width(), into.height(), AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!d.scale) return Fail("cannot convert the pictures of " + d.source);
  std::uint8_t* planes[4] = {into.pixels().data(), nullptr, nullptr, nullptr};
  // RGB24 is packed, so the first plane holds everything and the other three stay empty.
  int strides[4] = {static_cast<int>(into.stride()), 0, 0, 0};
  sws_scale(d.scale.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  into.MarkChanged();
  const AVRational base = d.format->streams[d.stream]->time_base;
  const std::int64_t pts = frame.best_effort_timestamp;
  const std::int64_t start = d.format->streams[d.stream]->start_time;
  // A picture without a timestamp keeps the time of the one before it.
  if (pts != AV_NOPTS_VALUE) {
    // Times count from the stream's own start: with a time base of 1/90000, a start of 9000 and a
    // pts of 99000, the result is 90000 / 90000 = 1 s.
    d.frameTime = static_cast<double>(pts - (start == AV_NOPTS_VALUE ? 0 : start)) * av_q2d(base);
  }
  av_frame_unref(d.frame.get());
  return true;
}

bool VideoDecoder::Rewind() {
  Impl& d = *impl_;
  if (av_seek_frame(d.format.get(), d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // A drained codec refuses packets until it is flushed, and an undrained one could still give out
  // pictures from before the seek.
  avcodec_flush_buffers(d.codec.get());
  d.draining = false;
  d.frameTime = 0;
  return true;
}

Result<SoundClipPtr> VideoDecoder::DecodeSound(double maxSeconds) {
  // A reader of its own, so the pictures' position is untouched.
  Result<FormatPtr> format = OpenFormat(impl_->source);
  if (!format) return format.failure();
  const int stream = av_find_best_stream(format->get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // A video without sound is a success with a null clip, which callers can tell from a failure.
  if (stream < 0) return SoundClipPtr();
  Result<CodecPtr> codec = OpenCodec(*(*format)->streams[stream], impl_->source);
  if (!codec) return codec.failure();
  AVCodecContext& audio = **codec;

  Result<MixResampler> resample =
      MixResampler::Open(audio.ch_layout, audio.sample_fmt, audio.sample_rate);
  if (!resample) return Fail("cannot convert the sound of " + impl_->source);

  auto clip = std::make_shared<SoundClip>();
  clip->name = impl_->source;
  // The frame count is cut to a whole number before the channels are multiplied in, so the limit
  // never splits a frame. For a 48000 Hz stereo mix, 2 s would be 96000 frames or 192000 samples.
  const auto maxSamples = static_cast<std::size_t>(maxSeconds * kMixSampleRate) * kMixChannels;
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  bool ended = false;
  while (!ended && clip->samples.size() < maxSamples) {
    if (av_read_frame(format->get(), packet.get()) < 0) {
      (void)avcodec_send_packet(&audio, nullptr);
      // The inner loop below still runs once more, to collect what the codec held back.
      ended = true;
    } else {
      if (packet->stream_index == stream) (void)avcodec_send_packet(&audio, packet.get());
      av_packet_unref(packet.get());
    }
    while (avcodec_receive_frame(&audio, frame.get()) == 0) {
      // extended_data also reaches the planes of planar sound with more channels than the frame's
      // data array has room for.
      resample->Append(clip->samples, frame->extended_data, frame->nb_samples);
      av_frame_unref(frame.get());
    }
  }
  resample->Flush(clip->samples);
  // The limit is tested only between packets, so the last one, or the flush, may run past it.
  if (clip->samples.size() > maxSamples) clip->samples.resize(maxSamples);
  return clip;
}

}  // namespace pelko
