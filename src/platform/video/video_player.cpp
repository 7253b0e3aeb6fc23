/*
 * Carries a video from its source to a texture on the frame loop. Prepare clears the old state and
 * starts a worker that opens the decoder and decodes the sound; Update polls pending_ and, once it
 * is ready, FinishPreparing takes the result over, so prepareCompleted runs on the frame loop.
 * While playing_ is set, Advance moves time_ on and decodes until the picture has caught up.
 */
#include "platform/video/video_player.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/net/url_policy.h"
#include "platform/video/video_decoder.h"

namespace pelko {

namespace {
// Longer sound tracks are cut: the whole track is decoded up front.
constexpr double kMaxSoundSeconds = 600;
// A frame that falls this far behind skips pictures rather than decoding them all.
constexpr int kMaxPicturesPerFrame = 8;
}  // namespace

// What the worker hands back. A null decoder means failure, with the reason in error; a null sound
// does not.
struct VideoPlayer::Opened {
  std::unique_ptr<VideoDecoder> decoder;
  SoundClipPtr sound;
  std::string error;
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() {
  if (pending_.valid()) pending_.wait();
}

std::string VideoPlayer::SourceName() const {
  if (source == VideoSource::Url) return url;
  return clip ? clip->path.string() : std::string();
}

void VideoPlayer::Prepare() {
  if (pending_.valid()) pending_.wait();  // a newer request replaces the one in flight
  pending_ = {};
  decoder_.reset();
  sound_.reset();
  texture_.reset();
  playing_ = false;
  time_ = 0;
  const std::string name = SourceName();
  if (name.empty()) return Fail("the video player has no source");
  if (source == VideoSource::Url) {
    // The policy is asked before the worker starts, so a refused address is never opened.
    if (std::optional<std::string> refused = CheckUrlAllowed(name)) return Fail(*refused);
  }
  // The worker gets a copy of the name and nothing of the player, so it shares no fields with the
  // frame loop.
  pending_ = std::async(std::launch::async, [name] {
    auto opened = std::make_unique<Opened>();
    Result<std::unique_ptr<VideoDecoder>> decoder = VideoDecoder::Open(name);
    if (!decoder) {
      opened->error = decoder.error();
      return opened;
    }
    Result<SoundClipPtr> sound = (*decoder)->DecodeSound(kMaxSoundSeconds);
    if (sound) {
      opened->sound = *sound;
    } else {
      Log::Warning("Video without sound: {}", sound.error());
    }
    opened->decoder = std::move(*decoder);
    return opened;
  });
}

void VideoPlayer::Fail(const std::string& message) {
  Log::Warning("Video not prepared: {}", message);
  errorReceived.Invoke(*this, message);
}

void VideoPlayer::FinishPreparing() {
  // get() leaves pending_ invalid, so a handler called below may start another Prepare.
  std::unique_ptr<Opened> opened = pending_.get();
  if (!opened->decoder) return Fail(opened->error);
  decoder_ = std::move(opened->decoder);
  sound_ = std::move(opened->sound);
  texture_ = std::make_shared<Texture>(decoder_->width(), decoder_->height(), PixelFormat::RGB24);
  texture_->name = SourceName();
  // The first picture is decoded now, so the texture has content before prepareCompleted runs and
  // before playback starts.
  if (Result<bool> first = decoder_->NextFrame(*texture_); !first)
    Log::Warning("{}", first.error());
  prepareCompleted.Invoke(*this);
  // If a handler has already called Play, the call here returns early because playing_ is set.
  if (playWhenPrepared_) {
    playWhenPrepared_ = false;
    Play();
  }
}

void VideoPlayer::Play() {
  if (!decoder_) {
    // As the engine's player does: asking to play an unprepared source prepares it first.
    playWhenPrepared_ = true;
    if (!pending_.valid()) Prepare();
    return;
  }
  if (playing_) return;
  playing_ = true;
  if (AudioSource* audio = audioOutput.Get(); audio && sound_) {
    audio->clip = sound_;
    audio->Play();
  }
}

void VideoPlayer::Pause() {
  playing_ = false;
  if (AudioSource* audio = audioOutput.Get(); audio && sound_) audio->Stop();
}

void VideoPlayer::Stop() {
  // Also cancels a Play that is still waiting for preparation.
  playWhenPrepared_ = false;
  Pause();
  if (decoder_ && time_ > 0) {
    if (!decoder_->Rewind()) Log::Warning("Video {} cannot go back to its start", SourceName());
    time_ = 0;
    // Puts the first picture back in the texture in place of the one where playback stopped.
    if (Result<bool> first = decoder_->NextFrame(*texture_); !first) {
      Log::Warning("{}", first.error());
    }
  }
}

void VideoPlayer::Update() {
  // A zero wait only polls, so a slow source does not hold up the frame.
  if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    FinishPreparing();
  }
  if (playing_) Advance(Time::deltaTime());
}

// Decodes the pictures whose time has come; the last of them is shown.
void VideoPlayer::Advance(double seconds) {
  time_ += seconds;
  // With pictures every 0.04 s, time_ at 0.10 and the last picture at 0.04, this decodes 0.08 and
  // 0.12 and then stops.
  for (int decoded = 0; decoder_->frameTime() < time_;) {
    Result<bool> shown = decoder_->NextFrame(*texture_);
    if (!shown) {
      Log::Warning("{}", shown.error());
      // A decoding error is treated as the end of the video and takes the branch below.
      shown = false;
    }
    if (!*shown) {
      loopPointReached.Invoke(*this);
      // The handler may have called Prepare, which drops decoder_, so it is tested again.
      if (!isLooping || !decoder_ || !decoder_->Rewind()) {
        Pause();
        return;
      }
      time_ = 0;
      if (AudioSource* audio = audioOutput.Get(); audio && sound_) audio->Play();
      return;
    }
    if (++decoded >= kMaxPicturesPerFrame) {
      // The clock falls back to the last picture, so the delay is not carried into the next frame:
      // after a 1 s stall from 0 at 25 pictures a second, time_ becomes 0.32.
      time_ = decoder_->frameTime();
      return;
    }
  }
}

void VideoPlayer::OnDestroy() {
  if (pending_.valid()) pending_.wait();
}

}  // namespace pelko
