/*
 * Plays one video at a time through a single player shared by the whole app. A request records the
 * source and the target view, prepares the player, and the player's completion event then starts
 * playback after the requested delay. `currentVideoState` and `videoReady` are shared by these
 * steps: the first says what the player is doing, the second whether its source is prepared. The
 * trigger at the end turns a button press into such a request and stops the running video first,
 * because preparing is refused while one plays.
 */
#include "bridges/video_player_manager.h"

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/video/video_player.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/screen_size.h"
#include "shell/message_box_manager.h"

namespace pelko {

// These three subscriptions drive all that follows a call to Prepare; OnDestroy removes the same
// three, so a handler added here needs its removal there.
void VideoPlayerManager::Start() {
  if (VideoPlayer* player = thisVideoPlayer.Get()) {
    player->prepareCompleted.Add(this, &VideoPlayerManager::PrepareCompleted);
    player->loopPointReached.Add(this, &VideoPlayerManager::EndReached);
    player->errorReceived.Add(this, &VideoPlayerManager::ErrorReceived);
  }
}

void VideoPlayerManager::OnDestroy() {
  if (VideoPlayer* player = thisVideoPlayer.Get()) {
    player->prepareCompleted.Remove(this, &VideoPlayerManager::PrepareCompleted);
    player->loopPointReached.Remove(this, &VideoPlayerManager::EndReached);
    player->errorReceived.Remove(this, &VideoPlayerManager::ErrorReceived);
  }
}

void VideoPlayerManager::Update() {
  CheckIfIsPlaying();
}

void VideoPlayerManager::PlayVideoFromClip(const VideoClipPtr& videoClip, float delay,
                                           Button* buttonTriggered, bool useCustom,
                                           RawImage* custom) {
  PlayRequest({.fromClip = true, .clip = videoClip, .url = {}}, delay, buttonTriggered, useCustom,
              custom);
}

void VideoPlayerManager::PlayVideoFromUrl(const std::string& url, float delay,
                                          Button* buttonTriggered, bool useCustom,
                                          RawImage* custom) {
  PlayRequest({.fromClip = false, .clip = nullptr, .url = url}, delay, buttonTriggered, useCustom,
              custom);
}

// Both public play methods end here. A prepared source that is asked for again starts at once,
// without its delay; any other is stored in the player and prepared first.
void VideoPlayerManager::PlayRequest(const Request& request, float delay, Button* buttonTriggered,
                                     bool useCustom, RawImage* custom) {
  // The previous button is released before the new one is disabled. With this order, a second
  // request from the same button still leaves it disabled.
  if (Button* previous = currentButtonTriggered.Get()) previous->interactable = true;
  currentButtonTriggered = buttonTriggered;
  if (buttonTriggered) buttonTriggered->interactable = false;

  VideoPlayer* player = thisVideoPlayer.Get();
  if (!player) {
    Log::Error("Need a VideoPlayer for the VideoPlayerManager");
    return;
  }
  // Clips match by path, so two clip objects with one path count as the same source; a missing
  // clip on either side never matches. Addresses must be equal to the character.
  const bool sameSource = request.fromClip
                              ? player->source == VideoSource::VideoClip && player->clip &&
                                    request.clip && player->clip->path == request.clip->path
                              : player->source == VideoSource::Url && player->url == request.url;
  if (videoReady && sameSource) {
    PlayVideo();
  } else {
    delayOnInit = delay;
    if (request.fromClip) {
      player->source = VideoSource::VideoClip;
      player->clip = request.clip;
    } else {
      player->source = VideoSource::Url;
      player->url = request.url;
    }
    useCustomVideoPlayer = useCustom;
    customVideoPlayer = custom;
    SetupVideo();
  }
  if (!useCustomVideoPlayer) {
    if (GameObject* container = uiContainer.Get()) container->SetActive(true);
  }
}

void VideoPlayerManager::SetupVideo() {
  // A playing video is not interrupted, so callers that want a new source stop the old one before
  // they ask.
  if (currentVideoState == VideoState::Playing) return;
  currentVideoState = VideoState::Preparing;
  if (!useCustomVideoPlayer) ApplySizeAndRotationCorrection();
  VideoPlayer* player = thisVideoPlayer.Get();
  if (!player) return;
  player->audioOutput = thisAudioSource;
  // Cleared before Prepare, so PlayVideo refuses to start until PrepareCompleted sets it again.
  videoReady = false;
  player->Prepare();
}

RawImage* VideoPlayerManager::TargetView() const {
  return useCustomVideoPlayer ? customVideoPlayer.Get() : thisRawImage.Get();
}

void VideoPlayerManager::PrepareCompleted(VideoPlayer& vp) {
  if (RawImage* view = TargetView()) view->texture = vp.texture();
  videoReady = true;
  (void)StartRoutine(PlayAfter(delayOnInit));
}

// PlayVideo checks readiness and state again after the wait, so a video that began playing
// meanwhile is not started twice.
Routine VideoPlayerManager::PlayAfter(float seconds) {
  co_await WaitForSeconds(seconds);
  PlayVideo();
}

void VideoPlayerManager::EndReached(VideoPlayer& /*vp*/) {}

void VideoPlayerManager::ErrorReceived(VideoPlayer& /*vp*/, const std::string& message) {
  Log::Warning("Video player: {}", message);
  // Leaving the Playing state lets SetupVideo accept the next request, and clearing `videoReady`
  // makes even the same source go through a new preparation.
  currentVideoState = VideoState::Stopped;
  videoReady = false;
  if (Button* button = currentButtonTriggered.Get()) button->interactable = true;
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(kFailTitle, kFailMessage);
  }
}

void VideoPlayerManager::PlayVideo() {
  if (!videoReady || currentVideoState == VideoState::Playing) return;
  VideoPlayer* player = thisVideoPlayer.Get();
  if (!player) return;
  player->Play();
  currentVideoState = VideoState::Playing;
  if (RawImage* view = TargetView()) {
    // A view that starts hidden is shown only now, when playback has been asked for, and takes the
    // player's current texture.
    if (!view->gameObject().activeSelf()) view->gameObject().SetActive(true);
    view->texture = player->texture();
  }
}

void VideoPlayerManager::PauseVideo() {
  if (!videoReady || currentVideoState != VideoState::Playing) return;
  if (VideoPlayer* player = thisVideoPlayer.Get()) player->Pause();
  currentVideoState = VideoState::Paused;
}

// Acts on a playing or paused video only. `videoReady` stays set, so the same source can be played
// again without preparing it.
void VideoPlayerManager::StopVideo() {
  const bool playing = currentVideoState == VideoState::Playing && videoReady;
  if (!playing && currentVideoState != VideoState::Paused) return;
  if (VideoPlayer* player = thisVideoPlayer.Get()) player->Stop();
  currentVideoState = VideoState::Stopped;
}

// Gives the button back and triggers the panel's Hide animation; the player and its state are left
// as they are.
void VideoPlayerManager::CloseButton() {
  if (Button* button = currentButtonTriggered.Get()) button->interactable = true;
  if (GameObject* wrapper = uiWrapper.Get()) {
    if (auto* animator = wrapper->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
}

// Runs on each Update. Outside Playing, a player that is not running turns the state to Stopped,
// so Preparing may not last until the preparation ends; use `videoReady` to learn whether a source
// is prepared.
void VideoPlayerManager::CheckIfIsPlaying() {
  if (currentVideoState == VideoState::Playing) return;
  VideoPlayer* player = thisVideoPlayer.Get();
  if (player && !player->isPlaying()) currentVideoState = VideoState::Stopped;
}

void VideoPlayerManager::ApplySizeAndRotationCorrection() {
  if (Screen::height() <= Screen::width()) return;  // held sideways: nothing to turn
  if (RawImage* view = thisRawImage.Get()) {
    if (auto* rect = view->gameObject().GetComponent<RectTransform>()) {
      // Width and height are swapped because the view is turned by 90 degrees: on a 1080 x 1920
      // screen it becomes 1920 wide and 1080 high, and fills the screen once rotated.
      rect->sizeDelta = {static_cast<float>(Screen::height()), static_cast<float>(Screen::width())};
      rect->anchoredPosition = {0, 0};
      rect->SetLocalEulerAngles({0, 0, -90});
      // With both anchors on one point, `sizeDelta` is the view's full size rather than a
      // difference from its parent's.
      rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    }
  }
  if (RectTransform* close = buttonClose.Get()) {
    const bool portrait = useVideoOrientation == VideoOrientation::Portrait;
    // Portrait puts the button in the screen's top right corner, landscape in the bottom right
    // one, which is the top right of the turned picture. The 25 unit offsets point inwards in both
    // cases.
    close->anchorMin = close->anchorMax = close->pivot = portrait ? Vec2{1, 1} : Vec2{1, 0};
    close->anchoredPosition = portrait ? Vec2{-25, -25} : Vec2{-25, 25};
  }
}

// Must run before Setup, which adds the click listener only if the button was found.
void OpenVideoTrigger::Awake() {
  thisButton = gameObject().GetComponent<Button>();
}

void OpenVideoTrigger::Setup() {
  if (Button* button = thisButton.Get())
    button->onClick.AddListener(this, &OpenVideoTrigger::OpenVideo);
}

void OpenVideoTrigger::OpenVideo() {
  VideoPlayerManager* manager = VideoPlayerManager::Instance.Get();
  if (!manager) {
    Log::Error("Need VideoPlayerManager in the Scene");
    return;
  }
  manager->StopVideo();
  // Set before the play call, since the size correction made during that call reads it to place
  // the close button.
  manager->useVideoOrientation = videoOrientation;
  if (useVideoClip) {
    manager->PlayVideoFromClip(videoClip, delayOnInit, thisButton.Get(), useCustomVideoPlayer,
                               customVideoPlayer.Get());
  }
  if (useVideoUrl) {
    manager->PlayVideoFromUrl(videoUrl, delayOnInit, thisButton.Get(), useCustomVideoPlayer,
                              customVideoPlayer.Get());
  }
}

}  // namespace pelko
