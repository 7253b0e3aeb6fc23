#pragma once
// The app's one video player: plays a clip shipped with the app or a video at an address,
// in the image view of its own full-screen panel or in one the caller chooses, turns the
// picture to fit a phone held upright, and keeps the button that started the video
// disabled while it is current. OpenVideoTrigger is the button behaviour that asks for one.
// A source that cannot be prepared gives its button back and tells the reader.
//
//   player->PlayVideoFromUrl("https://example.org/a.mp4", 0, &button, true, &galleryView);
//   player->StopVideo();

#include <boost/describe.hpp>
#include <string>

#include "platform/media/video_clip.h"
#include "shell/manager_singleton.h"

namespace pelko {

class AudioSource;
class Button;
class RawImage;
class RectTransform;
class VideoPlayer;

enum class VideoState { Unknown = 0, Preparing = 1, Playing = 2, Paused = 3, Stopped = 4 };
BOOST_DESCRIBE_ENUM(VideoState, Unknown, Preparing, Playing, Paused, Stopped)

enum class VideoOrientation { Portrait = 0, Landscape = 1 };
BOOST_DESCRIBE_ENUM(VideoOrientation, Portrait, Landscape)

class VideoPlayerManager : public Manager<VideoPlayerManager> {
 public:
  static constexpr const char* kFailTitle = "Video";
  static constexpr const char* kFailMessage =
      "No se pudo reproducir el video. Revisa tu conexión e inténtalo de nuevo.";

  Ref<VideoPlayer> thisVideoPlayer;
  Ref<AudioSource> thisAudioSource;
  Ref<RawImage> thisRawImage;
  float delayOnInit = 0;
  Ref<Button> currentButtonTriggered;
  VideoState currentVideoState = VideoState::Unknown;
  VideoOrientation useVideoOrientation = VideoOrientation::Landscape;
  bool videoReady = false;
  Ref<GameObject> uiContainer;
  Ref<GameObject> uiWrapper;
  Ref<RectTransform> buttonClose;
  bool useCustomVideoPlayer = false;
  Ref<RawImage> customVideoPlayer;

  void PlayVideoFromClip(const VideoClipPtr& videoClip, float delay, Button* buttonTriggered,
                         bool useCustom, RawImage* custom);
  void PlayVideoFromUrl(const std::string& url, float delay, Button* buttonTriggered,
                        bool useCustom, RawImage* custom);
  void PlayVideo();
  void PauseVideo();
  void StopVideo();
  void CloseButton();
  void SetupVideo();
  void ApplySizeAndRotationCorrection();
  void CheckIfIsPlaying();
  void PrepareCompleted(VideoPlayer& vp);
  void EndReached(VideoPlayer& vp);
  void ErrorReceived(VideoPlayer& vp, const std::string& message);

  BOOST_DESCRIBE_CLASS(VideoPlayerManager, (),
                       (dontDestroyOnLoad, thisVideoPlayer, thisAudioSource, thisRawImage,
                        delayOnInit, useVideoOrientation, uiContainer, uiWrapper, buttonClose,
                        useCustomVideoPlayer, customVideoPlayer, PlayVideo, PauseVideo, StopVideo,
                        CloseButton),
                       (), ())

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Request {
    bool fromClip = true;
    VideoClipPtr clip;
    std::string url;
  };
  void PlayRequest(const Request& request, float delay, Button* buttonTriggered, bool useCustom,
                   RawImage* custom);
  [[nodiscard]] RawImage* TargetView() const;
  Routine PlayAfter(float seconds);
};

class OpenVideoTrigger : public Behaviour {
 public:
  Ref<Button> thisButton;
  VideoOrientation videoOrientation = VideoOrientation::Landscape;
  bool useVideoClip = false;
  VideoClipPtr videoClip;
  bool useVideoUrl = false;
  std::string videoUrl;
  bool useCustomVideoPlayer = false;
  Ref<RawImage> customVideoPlayer;
  float delayOnInit = 0;

  void Setup();
  void OpenVideo();

  BOOST_DESCRIBE_CLASS(OpenVideoTrigger, (),
                       (videoOrientation, useVideoClip, videoClip, useVideoUrl, videoUrl,
                        useCustomVideoPlayer, customVideoPlayer, delayOnInit, OpenVideo),
                       (), ())

 protected:
  void Awake() override;
  void Start() override { Setup(); }
};

}  // namespace pelko
