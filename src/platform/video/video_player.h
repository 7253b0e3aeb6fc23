#pragma once
// The engine's video player: plays a clip shipped with the app or a video at an address
// into a texture, on the frame clock (headless runs decode without a display). Prepare opens
// and reads the source on a worker thread; the frame loop learns of it through
// prepareCompleted or errorReceived. While playing, each frame decodes the pictures whose
// time has come; at the end loopPointReached runs and the player stops (or starts over
// when looping). The sound track plays through `audioOutput` (the app's mixer).
// Addresses follow the app's policy: https, or http to this machine only.
//
//   player.source = VideoSource::Url;  player.url = "https://example.org/a.mp4";
//   player.prepareCompleted.Add([](VideoPlayer& p) { p.Play(); });
//   player.Prepare();

#include <boost/describe.hpp>
#include <future>
#include <memory>
#include <string>

#include "platform/audio/sound_clip.h"
#include "platform/engine/callback_list.h"
#include "platform/engine/engine.h"
#include "platform/media/texture.h"
#include "platform/media/video_clip.h"

namespace pelko {

class AudioSource;
class VideoDecoder;

enum class VideoSource { VideoClip = 0, Url = 1 };
BOOST_DESCRIBE_ENUM(VideoSource, VideoClip, Url)

class VideoPlayer : public Behaviour {
 public:
  VideoSource source = VideoSource::VideoClip;
  VideoClipPtr clip;
  std::string url;
  bool isLooping = false;
  Ref<AudioSource> audioOutput;

  CallbackList<VideoPlayer&> prepareCompleted;
  CallbackList<VideoPlayer&> loopPointReached;
  CallbackList<VideoPlayer&, const std::string&> errorReceived;

  VideoPlayer();
  ~VideoPlayer() override;

  void Prepare();
  void Play();
  void Pause();
  void Stop();
  [[nodiscard]] bool isPrepared() const { return decoder_ != nullptr; }
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] bool isPreparing() const { return pending_.valid(); }
  // The picture; null until prepared. The same texture for the whole video.
  [[nodiscard]] TexturePtr texture() const { return texture_; }
  [[nodiscard]] double time() const { return time_; }
  // The clip's path or the address, as the current source says.
  [[nodiscard]] std::string SourceName() const;

  BOOST_DESCRIBE_CLASS(VideoPlayer, (),
                       (source, clip, url, isLooping, audioOutput, Prepare, Play, Pause, Stop), (),
                       ())

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Opened;
  void FinishPreparing();
  void Advance(double seconds);
  void Fail(const std::string& message);

  std::future<std::unique_ptr<Opened>> pending_;
  std::unique_ptr<VideoDecoder> decoder_;
  SoundClipPtr sound_;  // the decoded sound track; null when the video has none
  TexturePtr texture_;
  double time_ = 0;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
};

}  // namespace pelko
