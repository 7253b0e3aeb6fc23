#pragma once
// Decodes a video file or stream with FFmpeg: pictures one at a time into an RGB texture of
// the video's size, and (separately, for short clips) the whole sound track into the mix
// format. Opening may block on the network for an address; callers open on a worker thread
// and hand the decoder to the frame loop, which then owns it alone.
//
//   Result<std::unique_ptr<VideoDecoder>> video = VideoDecoder::Open("resources/Video/a.mp4");
//   auto picture = std::make_shared<Texture>((*video)->width(), (*video)->height(),
//                                            PixelFormat::RGB24);
//   while (auto shown = (*video)->NextFrame(*picture); shown && *shown) ...

#include <memory>
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/engine/result.h"
#include "platform/media/texture.h"

namespace pelko {

class VideoDecoder {
 public:
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // A file path or an address FFmpeg can read; failures name it.
  [[nodiscard]] static Result<std::unique_ptr<VideoDecoder>> Open(const std::string& source);

  [[nodiscard]] int width() const;
  [[nodiscard]] int height() const;
  [[nodiscard]] double duration() const;  // seconds; 0 when the container does not say
  // The next picture into `into` (which must be width × height RGB24); false at the end.
  [[nodiscard]] Result<bool> NextFrame(Texture& into);
  // The time of the last picture decoded, in seconds from the start.
  [[nodiscard]] double frameTime() const;
  [[nodiscard]] bool Rewind();
  // The sound track in the mix format, or null when there is none; at most `maxSeconds`.
  [[nodiscard]] Result<SoundClipPtr> DecodeSound(double maxSeconds);

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace pelko
