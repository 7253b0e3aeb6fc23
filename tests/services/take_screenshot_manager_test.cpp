/*
 * Drives TakeScreenshotManager on a 64 by 48 display whose engine is stepped by hand, and checks
 * what a capture leaves behind: the texture, the overlay, the faded lists and the saved file. The
 * fixture wires a camera with its overlay, counter and flash, and switches the flash off, so a
 * test waits only for the stages it turns on. Each test starts a capture, advances the clock and
 * then reads the manager's public state, between steps or at the end through SecondsUntilComplete.
 */
#include "services/take_screenshot_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/screen/screen_display.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "platform/widgets/label.h"
#include "services/save_and_load_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

struct ScreenshotTest : ::testing::Test {
  testing::TempFolder temp;
  Engine engine;
  ScreenDisplay display{engine, 64, 48};
  TakeScreenshotManager* camera = nullptr;

  ScreenshotTest() {
    PlatformInfo info;
    info.platform = RuntimePlatform::LinuxPlayer;
    info.folders.persistentData = temp.path() / "persistent";
    info.folders.data = temp.path() / "app";
    info.folders.temporaryCache = temp.path() / "cache";
    info.folders.config = temp.path() / "config";
    PlatformInfo::SetCurrent(info);
    camera = &GameObject::Create("Camera").AddComponent<TakeScreenshotManager>();
    camera->ui = &GameObject::Create("Overlay", &camera->gameObject());
    camera->counterText = &GameObject::Create("Counter", camera->ui.Get());
    camera->counterText->AddComponent<Label>();
    camera->flash = &GameObject::Create("Flash", camera->ui.Get());
    camera->flash->AddComponent<CanvasGroup>();
    camera->useFlash = false;
    // Lets the manager start before a test calls it; the first test finds the overlay already
    // hidden although nothing here hides it.
    engine.Step(Engine::kDefaultStep);
  }

  // The time from now until the state reads Complete.
  double SecondsUntilComplete() {
    // Measured on the engine's clock, not in real time; a capture that never completes fails the
    // expectation after 30 seconds of that clock instead of hanging the run.
    const double start = engine.clock().time;
    EXPECT_TRUE(engine.RunUntil(
        [&] { return camera->currentScreenshotState == ScreenshotState::Complete; }, 30));
    return engine.clock().time - start;
  }
};

TEST_F(ScreenshotTest, BareCaptureTakesTheDrawnFrameAndCompletesOneFrameLater) {
  EXPECT_FALSE(camera->ui->activeSelf());
  camera->TakeScreenshot();
  EXPECT_EQ(camera->currentScreenshotState, ScreenshotState::Taking);
  EXPECT_TRUE(camera->ui->activeSelf());
  engine.Step(Engine::kDefaultStep);
  ASSERT_TRUE(camera->currentScreenshot);
  EXPECT_EQ(camera->currentScreenshot->width(), 64);
  EXPECT_EQ(camera->currentScreenshot->height(), 48);
  EXPECT_EQ(camera->currentScreenshot->format(), PixelFormat::RGB24);
  // The picture is there one frame before the state says so, so code waiting for Complete can read
  // the texture at once.
  EXPECT_EQ(camera->currentScreenshotState, ScreenshotState::Taking);
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(camera->currentScreenshotState, ScreenshotState::Complete);
  EXPECT_FALSE(camera->ui->activeSelf());

  const std::vector<std::uint8_t> jpeg = camera->GetScreenshotBytes();
  Result<TexturePtr> decoded = DecodeJpeg(jpeg, "screenshot");
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ((*decoded)->width(), 64);
}

TEST_F(ScreenshotTest, CountdownShowsEachNumberForAboutASecondAndIsHiddenBeforeTheCapture) {
  camera->counterTimer = 3;
  auto* label = camera->counterText->GetComponent<Label>();
  camera->TakeScreenshot();
  // Each round lasts 1.02 seconds, so the labels are read at about 0.5, 1.52 and 2.54, well inside
  // their seconds, and the loop ends at 3.06, just past the countdown.
  for (const char* shown : {"3", "2", "1"}) {
    engine.RunFor(0.5);
    EXPECT_EQ(label->GetText(), shown);
    EXPECT_TRUE(camera->counterText->activeSelf());
    EXPECT_FALSE(camera->currentScreenshot);
    engine.RunFor(0.52);
  }
  ASSERT_TRUE(engine.RunUntil([&] { return camera->currentScreenshot != nullptr; }, 1));
  EXPECT_FALSE(camera->counterText->activeSelf());
  EXPECT_NEAR(engine.clock().time, 3.1, 0.1);
}

TEST_F(ScreenshotTest, ListsFadeOutAndInAroundTheCaptureWithTheirAnimatorsOff) {
  GameObject& menu = GameObject::Create("Menu");
  auto& hidden = menu.AddComponent<CanvasGroup>();
  auto& menuAnimator = menu.AddComponent<Animator>();
  GameObject& frame = GameObject::Create("Frame");
  auto& shown = frame.AddComponent<CanvasGroup>();
  frame.SetActive(false);
  camera->hideUiList = {&hidden, nullptr};  // an empty entry is skipped
  camera->showUiList = {&shown};
  camera->useFlash = true;
  int flashSounds = 0;
  camera->onFlashSFX.AddListener([&] { ++flashSounds; });

  camera->TakeScreenshot();
  engine.RunFor(0.5);
  // Half a second into a one-second fade leaves half the alpha. By 1.5 seconds the menu is at zero
  // and the frame is half in, so the two fades run one after the other, and by 2.1 the shot is
  // taken.
  EXPECT_NEAR(hidden.alpha, 0.5f, 0.05f);
  EXPECT_FALSE(menuAnimator.enabled());
  engine.RunFor(1.0);
  EXPECT_TRUE(frame.activeSelf());
  EXPECT_NEAR(shown.alpha, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(hidden.alpha, 0.0f);
  engine.RunFor(0.6);
  EXPECT_TRUE(camera->currentScreenshot);
  EXPECT_EQ(flashSounds, 1);
  EXPECT_TRUE(camera->flash->activeSelf());
  // flash, the frame out, the menu back in: about a second each.
  EXPECT_NEAR(SecondsUntilComplete(), 2.9, 0.15);
  EXPECT_FLOAT_EQ(hidden.alpha, 1.0f);
  EXPECT_TRUE(menuAnimator.enabled());
  EXPECT_FALSE(frame.activeSelf());
  EXPECT_FALSE(camera->ui->activeSelf());
}

TEST_F(ScreenshotTest, ArModeCaptureAlwaysReplacesTheSameFileAndASecondCallWhileTakingIsIgnored) {
  GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
  engine.Step(Engine::kDefaultStep);
  const Result<fs::path> album = SaveAndLoadManager::AlbumFolder("album");
  ASSERT_TRUE(album) << album.error();
  for (int round = 0; round < 2; ++round) {
    camera->TakeScreenshot(true, "album", "screenshot", false);
    camera->TakeScreenshot(true, "album", "other", true);  // ignored: still Taking
    // The next round may start only after Complete, or its first call would be ignored like the
    // second one above.
    SecondsUntilComplete();
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(*album)) files.push_back(entry.path());
  // A second file would mean that the repeat call got through as "other" or that the second round
  // picked a fresh name.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "screenshot.jpg");
  Result<std::string> bytes = ReadTextFile(files[0]);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_TRUE(DecodeImage(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), "shot"));
}

TEST_F(ScreenshotTest, MissingStoreOnlySkipsTheSave) {
  // Has to exist before the call to collect its message. No store is created in this test, so the
  // save is skipped while the picture is still kept.
  Log::Capture log;
  camera->TakeScreenshot(true, "album", "screenshot", false);
  SecondsUntilComplete();
  EXPECT_TRUE(log.Contains("Need SaveAndLoadManager in the scene :'("));
  EXPECT_TRUE(camera->currentScreenshot);
}

}  // namespace
}  // namespace pelko
