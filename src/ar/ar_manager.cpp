/*
 * Switches the screens of the AR section: target mode, its menu and video gallery, the virtual
 * world and the photo button. Opening a screen sets objects active or inactive and pushes an entry
 * onto the navigator's back history; going back runs that entry, which calls the matching close
 * method. The flags raTargetsIsOpen and virtualWorldIsOpen keep a screen from being registered
 * twice. Work that must wait for later frames, such as header text, target switching and photos,
 * runs in routines.
 */
#include "ar/ar_manager.h"

#include <memory>

#include "ar/scene_object_lists.h"
#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "bridges/video_player_manager.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/tracker/image_target.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/ui_canvas.h"
#include "services/save_and_load_manager.h"
#include "services/take_screenshot_manager.h"
#include "shell/navigate_sections_manager.h"
#include "ui/auto_text_writer.h"

namespace pelko {

namespace {

// Only fires the trigger; the object stays active until something else turns it off. Without an
// Animator nothing happens.
void SendHide(const Ref<GameObject>& object) {
  if (GameObject* each = object.Get()) {
    if (auto* animator = each->GetComponent<Animator>()) animator->SetTrigger("Hide");
  }
}

// An unset or destroyed object counts as hidden. One that was just sent Hide can still count as
// shown, since SendHide does not clear the flag.
bool IsShown(const Ref<GameObject>& object) {
  GameObject* each = object.Get();
  return each && each->activeSelf();
}

void StopVideo() {
  if (VideoPlayerManager* player = VideoPlayerManager::Instance.Get()) player->StopVideo();
}

}  // namespace

// `operation` is the method that undoes the screen being opened. Without a navigator the screen
// still opens, but has no back entry.
void ARManager::PushBackEntry(void (ARManager::*operation)()) {
  NavigateSectionsManager* navigator = NavigateSectionsManager::Instance.Get();
  if (!navigator) {
    Log::Error("Need NavigateSectionsManager in the Scene");
    return;
  }
  auto entry = std::make_shared<EventList<>>();
  // The entry may stay in the history longer than this manager lives, so it holds a Ref and looks
  // the manager up when it runs, in place of capturing `this`.
  entry->AddListener([self = Ref<ARManager>(this), operation] {
    if (ARManager* manager = self.Get()) (manager->*operation)();
  });
  navigator->customHistoryBackEvents.push_back(std::move(entry));
}

void ARManager::OpenTutorial() {
  if (raTargetsIsOpen) SetActive(raTutorial, true);
  if (virtualWorldIsOpen) SetActive(pelkoWorldTutorial, true);
}

void ARManager::SetCloseRaTarget() {
  // A second call while the mode is open would push a second entry, and the user would have to go
  // back twice. CloseRaTarget clears the flag, so the next opening registers again.
  if (raTargetsIsOpen) return;
  raTargetsIsOpen = true;
  PushBackEntry(&ARManager::CloseRaTarget);
}

void ARManager::CloseRaTarget() {
  raTargetsIsOpen = false;
  SetActive(uiHeader, true);
  SetActive(selectionMode, true);
  SetActive(raTutorial, false);
  SetActive(pelkoWorldTutorial, false);
  WriteHeaderText(kHeaderText);
}

void ARManager::WriteHeaderText(const std::string& text) {
  (void)StartRoutine(WriteHeaderTextProcess(text));
}

// `text` is taken by value because the routine goes on after the caller's string may be gone.
Routine ARManager::WriteHeaderTextProcess(std::string text) {
  co_await WaitForSeconds(0.1f);
  // Looked up after the wait, not before, as the navigator or the label can vanish in the
  // meantime.
  NavigateSectionsManager* navigator = NavigateSectionsManager::Instance.Get();
  Label* header = navigator ? navigator->currentSectionName.Get() : nullptr;
  if (!header) co_return;
  if (auto* writer = header->gameObject().GetComponent<AutoTextWriter>()) {
    writer->StartDeleteAndRewriteText(text, true);
  } else {
    header->SetText(text);
  }
}

// One back entry serves several screens, so each is tested and closed on its own; whichever is
// showing gets its clean-up.
void ARManager::BackToMenu() {
  SetActive(raTargetMainMenu, true);
  if (IsShown(raTargetContactUs)) SendHide(raTargetContactUs);
  if (IsShown(raTargetVideoGallery)) {
    StopVideo();
    SendHide(raTargetVideoGallery);
    SetActive(raTargetVideoGalleryBackButton, false);
  }
  // Leaving the camera also swaps the photo buttons for the tutorial button and the bottom
  // container, and makes the Pelko target's group opaque again.
  if (IsShown(raTargetCamera)) {
    SetActive(buttonTutorial, true);
    SetActive(botContainer, true);
    SetActive(buttonTakePhoto, false);
    SetActive(buttonSharePhoto, false);
    if (GameObject* pelko = raPelkoTarget.Get()) {
      if (auto* group = pelko->GetComponent<CanvasGroup>()) group->alpha = 1;
    }
    SendHide(raTargetCamera);
  }
}

void ARManager::SetBackToMenu() {
  PushBackEntry(&ARManager::BackToMenu);
}

void ARManager::RACheckFirstOpen() {
  if (!firstOpen) return;
  firstOpen = false;
  SetActive(raTargetMainMenu, true);
}

void ARManager::OpenRATargetVideoGalleryDescription(int videoIndex) {
  const auto& entries = RATargetVideoGallery.videoGallery;
  // The sign is tested before the cast, which would turn -1 into a huge index. With three entries
  // 0 to 2 pass; anything else returns before a panel changes or a back entry is pushed.
  if (videoIndex < 0 || static_cast<std::size_t>(videoIndex) >= entries.size()) {
    Log::Warning("Video gallery: no entry {} (the gallery has {})", videoIndex, entries.size());
    return;
  }
  SendHide(raTargetThumbsContainer);
  SetActive(raTargetVideoGalleryDescription, true);
  SetActive(raTargetVideoGalleryPlayerBot, false);
  const RATargetVideoGalleryStructure& entry = entries[static_cast<std::size_t>(videoIndex)];
  if (Label* title = raTargetVideoGalleryTitle.Get()) title->SetText(entry.title);
  if (Label* subTitle = raTargetVideoGallerySubTitle.Get()) subTitle->SetText(entry.subTitle);
  if (OpenLink* link = raTargetVideoGalleryLink.Get()) link->currentUrl = entry.link;
  PushBackEntry(&ARManager::CloseRATargetVideoGalleryDescription);
}

void ARManager::CloseRATargetVideoGalleryDescription() {
  SetActive(raTargetVideoGalleryBackButton, false);
  SetActive(raTargetThumbsContainer, true);
  SendHide(raTargetVideoGalleryDescription);
  SetActive(raTargetVideoGalleryPlayer, false);
  // Every thumbnail becomes clickable again, whichever one was opened.
  for (const Ref<Button>& each : raTargetThumbsButtons) {
    if (Button* button = each.Get()) button->interactable = true;
  }
  StopVideo();
}

void ARManager::EnableDisableRATargets(bool enable) {
  (void)StartRoutine(EnableDisableRATargetsProcess(enable));
}

Routine ARManager::EnableDisableRATargetsProcess(bool enable) {
  co_await NextFrame();
  for (const Ref<GameObject>& each : raTargets) {
    GameObject* target = each.Get();
    if (!target) continue;
    auto* tracking = target->GetComponent<ImageTargetBehaviour>();
    // The order is mirrored: the object is activated before its tracking is enabled, and tracking
    // is disabled before the object goes inactive, so the behaviour is always switched on an
    // active object.
    if (enable) {
      target->SetActive(true);
      if (tracking) tracking->SetEnabled(true);
    } else {
      if (tracking) tracking->SetEnabled(false);
      target->SetActive(false);
    }
  }
}

// OpenVirtualWorld calls this before it enables the gyro controller and CloseVirtualWorld after it
// disables it. The controller thus starts from the default pose, and its last pose does not
// linger.
void ARManager::ResetCamera() {
  if (GameObject* camera = arCamera.Get()) {
    camera->transform().SetPosition({});
    camera->transform().SetRotation({});
  }
}

void ARManager::OpenVirtualWorld() {
  if (virtualWorldIsOpen) return;
  virtualWorldIsOpen = true;
  SetActive(virtualWorld, true);
  SetActive(sectionRAUI, false);
  SetActive(buttonTutorial, false);
  SetActive(botContainer, false);
  SetActive(buttonTakePhoto, true);
  SetActive(buttonSharePhoto, true);
  // Takes effect a frame later, in the routine, while the rest of this method acts at once.
  EnableDisableRATargets(false);
  ResetCamera();
  if (Behaviour* gyro = cameraGyroController.Get()) gyro->SetEnabled(true);
  PushBackEntry(&ARManager::CloseVirtualWorld);
}

void ARManager::CloseVirtualWorld() {
  virtualWorldIsOpen = false;
  SetActive(virtualWorld, false);
  SetActive(sectionRAUI, true);
  // When the world was opened from a target, the selection screen and tutorials are left as they
  // are. The flag is cleared right after, so it counts for one closing only.
  if (!openedFromRATarget) {
    SetActive(selectionMode, true);
    SetActive(raTutorial, false);
    SetActive(pelkoWorldTutorial, false);
  }
  openedFromRATarget = false;
  SetActive(buttonTutorial, true);
  SetActive(botContainer, true);
  SetActive(buttonTakePhoto, false);
  SetActive(buttonSharePhoto, false);
  EnableDisableRATargets(true);
  if (Behaviour* gyro = cameraGyroController.Get()) gyro->SetEnabled(false);
  ResetCamera();
  SetActive(uiHeader, true);
  WriteHeaderText(kHeaderText);
}

void ARManager::TakeScreenshot() {
  (void)StartRoutine(TakeScreenshotProcess());
}

Routine ARManager::TakeScreenshotProcess() {
  TakeScreenshotManager* camera = TakeScreenshotManager::Instance.Get();
  if (!camera) {
    Log::Error("Need TakeScreenshotManager in the Scene");
    co_return;
  }
  // A second press while a photo is being taken is ignored.
  if (camera->currentScreenshotState == ScreenshotState::Taking) co_return;
  // Every photo keeps its own dated name, so the album grows instead of being overwritten.
  camera->TakeScreenshot(true, kPhotoAlbum, kPhotoName, true);
  // The manager is fetched anew on each pass, since it can be destroyed between frames. The wait
  // relies on TakeScreenshot moving the state off Complete; a Complete left from an earlier photo
  // would end it at once.
  for (;;) {
    camera = TakeScreenshotManager::Instance.Get();
    if (!camera) co_return;
    if (camera->currentScreenshotState == ScreenshotState::Complete) break;
    co_await NextFrame();
  }
  SaveAndLoadManager* store = SaveAndLoadManager::Instance.Get();
  if (!store) {
    Log::Error("Need SaveAndLoadManager in the Scene");
    co_return;
  }
  // Newest first: the photo just taken.
  std::optional<std::vector<ImageFile>> photos = store->GetTexturesInFolder(camera->album, 1, true);
  if (!photos || photos->empty()) co_return;
  ShareButtonTrigger* share = shareButtonTrigger.Get();
  if (!share) co_return;
  // The share button comes alive only once a photo has been found. No wait lies between these
  // lines, so no frame sees the button enabled with the previous photo's path.
  if (auto* animator = share->gameObject().GetComponent<Animator>()) animator->SetEnabled(true);
  if (auto* button = share->gameObject().GetComponent<Button>()) button->interactable = true;
  share->shareImageUrl = photos->front().path;
}

}  // namespace pelko
