/*
 * Runs the video manager with a real player and a short sample clip, from preparing to playing,
 * stopping and failing, then checks the turned picture on an upright screen and the decoder alone.
 * The player prepares on its own thread in real time, while delays and playback follow the
 * engine's clock, so tests use StepUntil for the first and the engine's own waits for the second.
 * A played video goes either to the caller's view or to the manager's own panel.
 */
#include "bridges/video_player_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/engine/transform.h"
#include "platform/screen/screen_display.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_player.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/widget_test_support.h"
#include "services/service_test_scene.h"

namespace pelko {
namespace {

const std::filesystem::path kSample =
    std::filesystem::path(PELKO_SOURCE_DIR) / "resources" / "Video" / "pelko_sample.mp4";

// The initializers run in the order of declaration: the engine has to exist before the objects are
// created, and it is destroyed after the scene. The references are to objects the fixture does not
// own.
struct VideoPlayerManagerTest : ::testing::Test {
  Engine engine;
  testing::ServiceScene scene{engine, false};
  GameObject& root = GameObject::Create("Videos");
  VideoPlayer& player = root.AddComponent<VideoPlayer>();
  VideoPlayerManager& videos = root.AddComponent<VideoPlayerManager>();
  GameObject& ownObject = GameObject::Create("OwnView");
  RectTransform& ownRect = ownObject.AddComponent<RectTransform>();
  RawImage& ownView = ownObject.AddComponent<RawImage>();
  RawImage& galleryView = GameObject::Create("GalleryView").AddComponent<RawImage>();
  Button& first = GameObject::Create("First").AddComponent<Button>();
  Button& second = GameObject::Create("Second").AddComponent<Button>();
  VideoClipPtr clip = std::make_shared<VideoClip>(VideoClip{"pelko_sample", kSample});
  int prepared = 0;
  double preparedAt = -1;

  VideoPlayerManagerTest() {
    videos.thisVideoPlayer = &player;
    videos.thisRawImage = &ownView;
    videos.thisAudioSource = &root.AddComponent<AudioSource>();
    videos.uiContainer = &GameObject::Create("Panel");
    // The panel starts hidden, so its state later tells whether the manager chose its own view.
    videos.uiContainer->SetActive(false);
    // Counts preparations, so a test can prove that none was repeated, and notes the engine time
    // from which a delay is measured.
    player.prepareCompleted.Add([this](VideoPlayer&) {
      ++prepared;
      preparedAt = engine.clock().time;
    });
    Screen::SetResolution(1920, 1080);
    engine.Step(Engine::kDefaultStep);
  }

  // Frames until `done`; the player prepares on a thread of its own, so real time passes
  // between frames too (up to 10 s of it).
  bool StepUntil(const std::function<bool()>& done) {
    // The limit is in real time, because the engine's clock advances a fixed step per frame
    // however long the preparing thread takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Step(Engine::kDefaultStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(VideoPlayerManagerTest, ClipPlaysInTheCallersViewAfterItsDelayAndItsButtonWaits) {
  videos.PlayVideoFromClip(clip, 2, &first, true, &galleryView);
  EXPECT_FALSE(first.interactable);
  EXPECT_EQ(videos.currentVideoState, VideoState::Preparing);
  EXPECT_FALSE(videos.uiContainer->activeSelf()) << "the caller's view, not the own panel";
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(videos.currentVideoState, VideoState::Stopped) << "Preparing lasts one frame";

  ASSERT_TRUE(StepUntil([&] { return prepared == 1; }));
  EXPECT_TRUE(videos.videoReady);
  ASSERT_TRUE(galleryView.texture);
  EXPECT_EQ(galleryView.texture->width(), 320);
  EXPECT_EQ(galleryView.texture->height(), 180);
  EXPECT_FALSE(ownView.texture);
  ASSERT_TRUE(engine.RunUntil([&] { return videos.currentVideoState == VideoState::Playing; }, 3));
  // The delay of 2 s runs from the end of the preparation, not from the call.
  EXPECT_NEAR(engine.clock().time - preparedAt, 2, 0.05);

  const std::uint64_t shown = galleryView.texture->version();
  engine.RunFor(0.5);
  EXPECT_GT(galleryView.texture->version(), shown) << "new pictures arrive as it plays";
  EXPECT_NEAR(player.time(), 0.5, 0.05);
  EXPECT_TRUE(player.audioOutput->isPlaying()) << "its sound goes through the audio source";

  bool ended = false;
  // The clip lasts about 3 s and half a second has been played, so 4 s of engine time are enough
  // to reach its end.
  player.loopPointReached.Add([&](VideoPlayer&) { ended = true; });
  ASSERT_TRUE(engine.RunUntil([&] { return ended; }, 4));
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(videos.currentVideoState, VideoState::Playing) << "a finished video keeps its state";
  EXPECT_FALSE(first.interactable);
}

TEST_F(VideoPlayerManagerTest, SameSourceAfterAStopPlaysAtOnceWithoutPreparingAgain) {
  videos.PlayVideoFromClip(clip, 0, &first, false, nullptr);
  EXPECT_TRUE(videos.uiContainer->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return videos.currentVideoState == VideoState::Playing; }));
  videos.StopVideo();
  EXPECT_EQ(videos.currentVideoState, VideoState::Stopped);
  // Stopping rewinds to the start but keeps the source prepared, which is what lets the next call
  // play at once.
  EXPECT_EQ(player.time(), 0);

  // Apart from the clip, only the button has an effect here: the delay of 5 s and the other view
  // are ignored when the stopped source is played again.
  videos.PlayVideoFromClip(clip, 5, &second, true, &galleryView);
  EXPECT_EQ(videos.currentVideoState, VideoState::Playing) << "no delay, no preparation";
  EXPECT_FALSE(player.isPreparing());
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(first.interactable) << "the first trigger's button is given back";
  EXPECT_FALSE(second.interactable);
  EXPECT_FALSE(galleryView.texture) << "the custom-view arguments are not taken over";
}

TEST_F(VideoPlayerManagerTest, AddressThatCannotBePreparedGivesItsButtonBackAndSaysSo) {
  struct Case {
    const char* url;
    const char* why;
  };
  for (const Case& c : {Case{"http://example.org/pelko.mp4", "plain http to another machine"},
                        Case{"https://127.0.0.1:1/pelko.mp4", "nothing listens there"}}) {
    SCOPED_TRACE(c.why);
    // Resets the box left by the case before, so that the check below sees a message from this
    // address.
    scene.box->currentMessageBoxState = CurrentMessageBoxState::Off;
    videos.PlayVideoFromUrl(c.url, 0, &first, true, &galleryView);
    // The button is blocked while the video is being prepared, so its release marks the failure.
    ASSERT_TRUE(StepUntil([&] { return first.interactable; }));
    EXPECT_EQ(videos.currentVideoState, VideoState::Stopped);
    EXPECT_FALSE(videos.videoReady);
    EXPECT_TRUE(scene.BoxOpen());
    EXPECT_EQ(scene.BoxText(), VideoPlayerManager::kFailMessage);
  }
}

TEST_F(VideoPlayerManagerTest, UprightPhoneTurnsTheOwnPictureAndPlacesTheCloseButton) {
  RectTransform* picture = &ownRect;
  auto& close = GameObject::Create("Close").AddComponent<RectTransform>();
  videos.buttonClose = &close;
  picture->sizeDelta = {10, 10};

  // The screen is wider than high here, so neither size nor rotation may change.
  videos.ApplySizeAndRotationCorrection();  // held sideways (1920 × 1080)
  EXPECT_EQ(picture->sizeDelta, (Vec2{10, 10}));
  EXPECT_EQ(picture->localRotation, Quat{});

  Screen::SetResolution(1080, 1920);
  // The upright screen is 1080 wide and 1920 high, so the picture becomes 1920 × 1080 and is
  // turned about its centre to cover it. The close button sits 25 inside a corner that depends on
  // the orientation. The second pass starts from a picture already turned and still ends at 270
  // degrees, so the correction does not add up.
  for (auto [orientation, corner, offset] :
       {std::tuple{VideoOrientation::Portrait, Vec2{1, 1}, Vec2{-25, -25}},
        {VideoOrientation::Landscape, Vec2{1, 0}, Vec2{-25, 25}}}) {
    videos.useVideoOrientation = orientation;
    videos.ApplySizeAndRotationCorrection();
    EXPECT_EQ(picture->sizeDelta, (Vec2{1920, 1080}));
    EXPECT_NEAR(picture->localEulerAngles().z, 270, 1e-3);
    EXPECT_EQ(picture->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(close.anchorMin, corner);
    EXPECT_EQ(close.pivot, corner);
    EXPECT_EQ(close.anchoredPosition, offset);
  }
}

TEST_F(VideoPlayerManagerTest, TurnedPictureShowsItsTopAlongTheUprightScreensRightSide) {
  // An upright display, small enough to check by single pixels.
  ScreenDisplay display(engine, 64, 96);
  GameObject& canvas = testing::MakeCanvas("Canvas");
  ownObject.SetParent(&canvas);
  // A landscape picture: red above, blue below.
  auto picture = std::make_shared<Texture>(32, 16, PixelFormat::RGB24);
  // Three bytes per pixel, row by row: rows 0 to 7 are red and rows 8 to 15 blue.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint8_t* p = &picture->pixels()[(static_cast<std::size_t>(y) * 32 + x) * 3];
      p[0] = y < 8 ? 255 : 0;
      p[2] = y < 8 ? 0 : 255;
    }
  }
  ownView.texture = picture;
  videos.ApplySizeAndRotationCorrection();
  TexturePtr shot;
  // The capture is only requested here; the next engine step draws the frame and delivers it.
  display.RequestCapture([&shot](TexturePtr frame) { shot = std::move(frame); });
  engine.Step(Engine::kDefaultStep);
  ASSERT_TRUE(shot);
  const auto at = [&](int x, int y) {
    const std::uint8_t* p = &shot->pixels()[(static_cast<std::size_t>(y) * 64 + x) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // A quarter turn clockwise: the picture fills the screen, its top on the right.
  for (const int y : {10, 48, 86}) {
    EXPECT_EQ(at(56, y), (std::array<int, 3>{255, 0, 0})) << y;
    EXPECT_EQ(at(8, y), (std::array<int, 3>{0, 0, 255})) << y;
  }
}

TEST(VideoDecoder, ReadsPicturesInOrderAndTheWholeSoundTrack) {
  Result<std::unique_ptr<VideoDecoder>> video = VideoDecoder::Open(kSample.string());
  ASSERT_TRUE(video) << video.error();
  EXPECT_NEAR((*video)->duration(), 3, 0.1);
  Texture picture((*video)->width(), (*video)->height(), PixelFormat::RGB24);
  int pictures = 0;
  double last = -1;
  // A decoding error ends the loop through its condition, the end of the film through the break.
  // An early error would therefore show up as too few pictures: 72 are expected over 3 s, which is
  // 24 a second.
  while (Result<bool> next = (*video)->NextFrame(picture)) {
    if (!*next) break;
    EXPECT_GT((*video)->frameTime(), last);
    last = (*video)->frameTime();
    ++pictures;
  }
  EXPECT_EQ(pictures, 72);
  // The sound is decoded after the last picture has been read and still has its full length, so it
  // does not depend on how far the pictures have got.
  Result<SoundClipPtr> sound = (*video)->DecodeSound(60);
  ASSERT_TRUE(sound && *sound);
  EXPECT_NEAR((*sound)->length(), 3, 0.1);
  EXPECT_FALSE(VideoDecoder::Open("/nonexistent/clip.mp4"));
}

}  // namespace
}  // namespace pelko
