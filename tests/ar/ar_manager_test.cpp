#include "ar/ar_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "bridges/video_player_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/screen/screen_display.h"
#include "platform/store/platform_info.h"
#include "platform/tracker/image_target.h"
#include "platform/video/video_player.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/ui_canvas.h"
#include "services/save_and_load_manager.h"
#include "services/take_screenshot_manager.h"
#include "shell/navigate_sections_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

struct ARManagerTest : ::testing::Test {
  testing::TempFolder temp;
  // Comes before navigator and header, whose initialisers already create game objects, and after
  // temp, so the folder is still there while the engine is destroyed.
  Engine engine;
  NavigateSectionsManager& navigator =
      GameObject::Create("Navigator").AddComponent<NavigateSectionsManager>();
  Label& header = GameObject::Create("Header").AddComponent<Label>();
  ARManager* ar = nullptr;
  GameObject* page = nullptr;
  ImageTargetBehaviour* pageTarget = nullptr;
  Behaviour* gyro = nullptr;

  // Panels that the manager closes through an animation need the animator; Hidden dereferences it
  // without a check, so it may be asked only about those.
  GameObject* Panel(const std::string& name, bool withAnimator = false) {
    GameObject& object = GameObject::Create(name);
    if (withAnimator) {
      auto& animator = object.AddComponent<Animator>();
      animator.states = {{.name = "Idle", .length = 1, .loop = true},
                         {.name = "Hide", .length = 1, .loop = true}};
      // No transition leads out of Hide, so a panel that was sent the trigger still shows it when
      // a test looks some frames later.
      animator.transitions = {{.from = "*", .to = "Hide", .trigger = "Hide"}};
    }
    return &object;
  }

  // Wires the manager completely before the first frame is stepped, so its start-up already finds
  // its objects.
  ARManagerTest() {
    navigator.currentSectionName = &header;
    ar = &GameObject::Create("AR").AddComponent<ARManager>();
    GameObject* camera = Panel("ARCamera");
    ar->arCamera = camera;
    gyro = &camera->AddComponent<Animator>();  // stands in for the gyro camera: any behaviour
    gyro->SetEnabled(false);
    ar->cameraGyroController = gyro;
    // Pairs a pointer to each field with a name, so one loop can fill them all. Only the first
    // entry spells out std::pair; the others take their type from the loop's list.
    for (auto [field, name] : {std::pair{&ar->selectionMode, "Selection"},
                               {&ar->raTutorial, "RaTutorial"},
                               {&ar->pelkoWorldTutorial, "WorldTutorial"},
                               {&ar->buttonTutorial, "TutorialButton"},
                               {&ar->botContainer, "Bottom"},
                               {&ar->buttonTakePhoto, "TakePhoto"},
                               {&ar->buttonSharePhoto, "SharePhoto"},
                               {&ar->uiHeader, "UiHeader"},
                               {&ar->sectionRAUI, "SectionUI"},
                               {&ar->raTargetMainMenu, "TargetMenu"},
                               {&ar->virtualWorld, "World"},
                               {&ar->raTargetVideoGalleryBackButton, "GalleryBack"},
                               {&ar->raTargetVideoGalleryPlayer, "Player"},
                               {&ar->raTargetVideoGalleryPlayerBot, "PlayerBottom"}}) {
      *field = Panel(name);
    }
    for (auto* field : {&ar->raTargetContactUs, &ar->raTargetVideoGallery, &ar->raTargetCamera,
                        &ar->raTargetVideoGalleryDescription, &ar->raTargetThumbsContainer}) {
      *field = Panel("Panel", true);
    }
    ar->raPelkoTarget = Panel("PelkoTarget");
    // Starts invisible so that the return to the menu can be seen raising it to 1.
    ar->raPelkoTarget->AddComponent<CanvasGroup>().alpha = 0;
    page = Panel("Page");
    pageTarget = &page->AddComponent<ImageTargetBehaviour>();
    ar->raTargets = {page};
    engine.Step(Engine::kDefaultStep);
  }

  // What the back key does with the custom entries: the newest runs and goes.
  void Back() {
    ASSERT_FALSE(navigator.customHistoryBackEvents.empty());
    // The entry is held in a local and taken off the list before it runs, so a handler that looks
    // at or changes the list no longer finds itself there.
    auto entry = navigator.customHistoryBackEvents.back();
    navigator.customHistoryBackEvents.pop_back();
    entry->Invoke();
  }
  std::size_t BackEntries() const { return navigator.customHistoryBackEvents.size(); }
  // Whether the panel was sent "Hide" (its state machine moves there late in the frame).
  bool Hidden(const Ref<GameObject>& panel) {
    // The trigger takes effect only as the frame is played, so this query steps the engine. Each
    // call therefore moves time on by one frame for the whole scene.
    engine.Step(Engine::kDefaultStep);
    return panel->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().IsName("Hide");
  }
};

// The second call finds raTargetsIsOpen already set and must not push again, or the back key would
// need two presses to leave one mode.
TEST_F(ARManagerTest, TargetsModePushesOneBackEntryAndLeavingWritesTheHeader) {
  ar->SetCloseRaTarget();
  ar->SetCloseRaTarget();
  EXPECT_TRUE(ar->raTargetsIsOpen);
  EXPECT_EQ(BackEntries(), 1u);
  // Both panels are put in the opposite of the expected state, so the checks pass only if the
  // close handler really changes them.
  ar->selectionMode->SetActive(false);
  ar->raTutorial->SetActive(true);
  Back();
  EXPECT_FALSE(ar->raTargetsIsOpen);
  EXPECT_TRUE(ar->selectionMode->activeSelf());
  EXPECT_FALSE(ar->raTutorial->activeSelf());
  // The header is written after a delay: not yet at 0.08 s, but done by 0.08 + 0.05 = 0.13 s.
  engine.RunFor(0.08);
  EXPECT_NE(header.GetText(), ARManager::kHeaderText);
  engine.RunFor(0.05);
  EXPECT_EQ(header.GetText(), ARManager::kHeaderText);
  ar->SetCloseRaTarget();
  EXPECT_EQ(BackEntries(), 1u) << "open again after the close: a new entry";
}

TEST_F(ARManagerTest, VirtualWorldSwitchesTargetsOffOneFrameLaterAndBackOnWhenItCloses) {
  // Moved away from the origin so that the reset to (0, 0, 0) on opening shows.
  ar->arCamera->transform().SetPosition({1, 2, 3});
  ar->OpenVirtualWorld();
  ar->OpenVirtualWorld();
  EXPECT_EQ(BackEntries(), 1u);
  EXPECT_TRUE(ar->virtualWorld->activeSelf());
  EXPECT_FALSE(ar->sectionRAUI->activeSelf());
  EXPECT_TRUE(ar->buttonTakePhoto->activeSelf());
  EXPECT_TRUE(gyro->enabled());
  EXPECT_EQ(ar->arCamera->transform().position(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(page->activeSelf()) << "still on in this frame";
  // The page object and its ImageTargetBehaviour are both switched off, but only in the frame
  // after the opening; the checks after the close step a frame for the same reason.
  engine.Step(Engine::kDefaultStep);
  EXPECT_FALSE(page->activeSelf());
  EXPECT_FALSE(pageTarget->enabled());

  ar->selectionMode->SetActive(false);
  Back();
  EXPECT_FALSE(ar->virtualWorldIsOpen);
  EXPECT_TRUE(ar->selectionMode->activeSelf());
  EXPECT_FALSE(gyro->enabled());
  EXPECT_FALSE(ar->buttonSharePhoto->activeSelf());
  engine.Step(Engine::kDefaultStep);
  EXPECT_TRUE(page->activeSelf());
  EXPECT_TRUE(pageTarget->enabled());
}

// With the flag set, closing must not touch the selection or the tutorial, unlike the ordinary
// close. The flag holds for one visit: the close clears it.
TEST_F(ARManagerTest, WorldOpenedFromATargetLeavesTheSelectionAloneWhenItCloses) {
  ar->SetOpenedFromRATarget(true);
  ar->OpenVirtualWorld();
  ar->selectionMode->SetActive(false);
  ar->raTutorial->SetActive(true);
  ar->CloseVirtualWorld();
  EXPECT_FALSE(ar->selectionMode->activeSelf());
  EXPECT_TRUE(ar->raTutorial->activeSelf());
  EXPECT_FALSE(ar->openedFromRATarget);
}

TEST_F(ARManagerTest, BackToMenuClosesEveryOpenPanelAndStopsTheVideo) {
  // The video manager is not assigned to a field of the ARManager, which has to find it by itself.
  // Its state is set by hand to ready and playing, so no real video is needed.
  GameObject& playerObject = GameObject::Create("Video");
  auto& videoPlayer = playerObject.AddComponent<VideoPlayer>();
  auto& videos = playerObject.AddComponent<VideoPlayerManager>();
  videos.thisVideoPlayer = &videoPlayer;
  videos.videoReady = true;
  videos.currentVideoState = VideoState::Playing;

  // This panel is closed beforehand, so the back entry must not send it Hide; the gallery and
  // camera panels are still open and must get it.
  ar->raTargetContactUs->SetActive(false);
  ar->raTargetMainMenu->SetActive(false);
  ar->buttonTutorial->SetActive(false);
  ar->SetBackToMenu();
  ar->SetBackToMenu();
  // Unlike the modes above, this call has no guard against repeats. Back then runs just one of the
  // two entries, which is enough to close everything checked here.
  EXPECT_EQ(BackEntries(), 2u) << "every call pushes one";
  Back();
  EXPECT_TRUE(ar->raTargetMainMenu->activeSelf());
  EXPECT_FALSE(Hidden(ar->raTargetContactUs));
  EXPECT_TRUE(Hidden(ar->raTargetVideoGallery));
  EXPECT_TRUE(Hidden(ar->raTargetCamera));
  EXPECT_EQ(videos.currentVideoState, VideoState::Stopped);
  EXPECT_FALSE(ar->raTargetVideoGalleryBackButton->activeSelf());
  EXPECT_TRUE(ar->buttonTutorial->activeSelf());
  EXPECT_FALSE(ar->buttonTakePhoto->activeSelf());
  EXPECT_FLOAT_EQ(ar->raPelkoTarget->GetComponent<CanvasGroup>()->alpha, 1);
}

// The first call uses up the first opening, so the second leaves the menu hidden; RAReset makes
// the next call count as the first again.
TEST_F(ARManagerTest, FirstOpenShowsTheMenuOnceUntilReset) {
  ar->raTargetMainMenu->SetActive(false);
  ar->RACheckFirstOpen();
  EXPECT_TRUE(ar->raTargetMainMenu->activeSelf());
  ar->raTargetMainMenu->SetActive(false);
  ar->RACheckFirstOpen();
  EXPECT_FALSE(ar->raTargetMainMenu->activeSelf());
  ar->RAReset();
  ar->RACheckFirstOpen();
  EXPECT_TRUE(ar->raTargetMainMenu->activeSelf());
}

TEST_F(ARManagerTest, TutorialsShowForTheModesThatAreOpen) {
  // Runs with both modes closed and then with both open. The two flags are independent, so both
  // tutorials may show at once.
  for (auto [targets, world] : {std::pair{false, false}, {true, true}}) {
    ar->raTutorial->SetActive(false);
    ar->pelkoWorldTutorial->SetActive(false);
    ar->raTargetsIsOpen = targets;
    ar->virtualWorldIsOpen = world;
    ar->OpenTutorial();
    EXPECT_EQ(ar->raTutorial->activeSelf(), targets);
    EXPECT_EQ(ar->pelkoWorldTutorial->activeSelf(), world);
  }
}

TEST_F(ARManagerTest, GalleryDescriptionShowsItsEntryAndAnIndexOutsideTheListIsLogged) {
  auto& title = GameObject::Create("Title").AddComponent<Label>();
  auto& subTitle = GameObject::Create("SubTitle").AddComponent<Label>();
  auto& link = GameObject::Create("Link").AddComponent<OpenLink>();
  auto& thumb = GameObject::Create("Thumb").AddComponent<Button>();
  // Starts disabled so that the back entry can be seen making the thumbnails usable again.
  thumb.interactable = false;
  ar->raTargetVideoGalleryTitle = &title;
  ar->raTargetVideoGallerySubTitle = &subTitle;
  ar->raTargetVideoGalleryLink = &link;
  ar->raTargetThumbsButtons = {&thumb};
  ar->RATargetVideoGallery.videoGallery = {{1, "Pelko", "El dragón", "https://pelko.example/uno"},
                                           {2, "Luna", "La noche", "https://pelko.example/dos"}};

  // The argument is a position counted from 0, not the entry's id: 1 picks "Luna", whose id is 2,
  // and not "Pelko", whose id is 1.
  ar->OpenRATargetVideoGalleryDescription(1);
  EXPECT_EQ(title.GetText(), "Luna");
  EXPECT_EQ(subTitle.GetText(), "La noche");
  EXPECT_EQ(link.currentUrl, "https://pelko.example/dos");
  EXPECT_TRUE(Hidden(ar->raTargetThumbsContainer));
  EXPECT_FALSE(ar->raTargetVideoGalleryPlayerBot->activeSelf());
  EXPECT_EQ(BackEntries(), 1u);

  Back();
  EXPECT_TRUE(thumb.interactable);
  EXPECT_FALSE(ar->raTargetVideoGalleryPlayer->activeSelf());
  EXPECT_TRUE(Hidden(ar->raTargetVideoGalleryDescription));

  // With two entries the valid positions are 0 and 1, so these are the nearest values on either
  // side. A rejected index leaves the old title in place and pushes no back entry.
  for (int outside : {2, -1}) {
    Log::Capture log;
    ar->OpenRATargetVideoGalleryDescription(outside);
    EXPECT_TRUE(log.Contains("Video gallery: no entry " + std::to_string(outside)));
    EXPECT_EQ(title.GetText(), "Luna");
    EXPECT_EQ(BackEntries(), 0u);
  }
}

TEST_F(ARManagerTest, EveryPhotoIsKeptAndTheShareButtonGetsTheOneJustTaken) {
  PlatformInfo info;
  info.platform = RuntimePlatform::LinuxPlayer;
  info.folders.persistentData = temp.path() / "persistent";
  info.folders.data = temp.path() / "app";
  info.folders.temporaryCache = temp.path() / "cache";
  info.folders.config = temp.path() / "config";
  // The folders are process-wide, so they are set before the store and photo objects are created;
  // their files then land in the temporary folder.
  PlatformInfo::SetCurrent(info);
  ScreenDisplay display{engine, 32, 24};
  GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
  auto& camera = GameObject::Create("Photos").AddComponent<TakeScreenshotManager>();
  camera.useFlash = false;
  camera.album = ARManager::kPhotoAlbum;
  GameObject& shareObject = GameObject::Create("Share");
  auto& shareButton = shareObject.AddComponent<Button>();
  shareButton.interactable = false;
  ar->shareButtonTrigger = &shareObject.AddComponent<ShareButtonTrigger>();
  engine.Step(Engine::kDefaultStep);

  std::vector<std::string> shared;
  for (int photo = 0; photo < 2; ++photo) {
    ar->TakeScreenshot();
    ar->TakeScreenshot();  // while one is taken, a second does nothing
    // The first photo's address stays on the button, so the second round must wait for a different
    // one; a test for non-empty alone would pass at once with the old photo.
    ASSERT_TRUE(engine.RunUntil(
        [&] {
          return !ar->shareButtonTrigger->shareImageUrl.empty() &&
                 (shared.empty() || ar->shareButtonTrigger->shareImageUrl != shared.back());
        },
        5));
    shared.push_back(ar->shareButtonTrigger->shareImageUrl);
    // A request made during a capture does nothing, so two more frames pass before the next round
    // asks again.
    engine.StepFrames(2);
  }
  EXPECT_TRUE(shareButton.interactable);
  const fs::path album = fs::path(shared[0]).parent_path();
  std::size_t photos = 0;
  // Four calls were made, two per round, yet two files are expected: the repeated call of each
  // round must leave none behind.
  for (const auto& entry : fs::directory_iterator(album))
    photos += entry.path().extension() == ".jpg";
  EXPECT_EQ(photos, 2u);
  EXPECT_NE(shared[0], shared[1]);
  EXPECT_EQ(fs::path(shared[1]).filename().string().rfind("screenshot_", 0), 0u);
  EXPECT_TRUE(fs::exists(shared[0])) << "the first photo is kept";
}

}  // namespace
}  // namespace pelko
