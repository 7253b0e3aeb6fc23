/*
 * Runs one screenshot as a coroutine: TakeScreenshot packs its arguments into SaveOptions and
 * starts TakeScreenshotProcess, which waits on Fade and Countdown in turn, captures, optionally
 * saves, then undoes the fades. Scene objects are reached through refs that are checked for null
 * before use. currentScreenshotState serves both as the lock against a second run and as the
 * signal callers poll; currentScreenshot carries the picture from Capture to the save step and to
 * GetScreenshotBytes.
 */
#include "services/take_screenshot_manager.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/media/image_codec.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/label.h"
#include "platform/widgets/ui_canvas.h"
#include "services/save_and_load_manager.h"
#include "shell/debug_log_manager.h"

namespace pelko {

namespace {
// Timed blends end once their factor passes just above 1, so the last step sits at 1.
constexpr float kBlendEnd = 1.01f;

using Groups = std::vector<Ref<CanvasGroup>>;

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* each = object.Get()) each->SetActive(shown);
}

template <typename Each>
void ForEachGroup(const Groups& groups, Each each) {
  for (const Ref<CanvasGroup>& ref : groups) {
    if (CanvasGroup* group = ref.Get()) each(*group);
  }
}

// The groups' animation state machines would fight the fade over the opacity.
void SwitchAnimators(const Groups& groups, bool enabled) {
  ForEachGroup(groups, [enabled](CanvasGroup& group) {
    if (auto* animator = group.gameObject().GetComponent<Animator>()) animator->SetEnabled(enabled);
  });
}

// Moves the opacity of the groups over roughly 1/speed seconds, so speed must be above 0 for the
// loop to end. The list is taken by value because the coroutine keeps using it across frames. With
// from 1, to 0, speed 1 and frames of 0.25 s, alpha goes 0.75, 0.5, 0.25, 0, 0, and then the loop
// ends.
Routine Fade(Groups groups, float from, float to, float speed) {
  for (float timer = 0; timer <= kBlendEnd;) {
    timer += Time::deltaTime() * speed;
    const float alpha = from + (to - from) * std::min(timer, 1.0f);
    ForEachGroup(groups, [alpha](CanvasGroup& group) { group.alpha = alpha; });
    co_await NextFrame();
  }
}
}  // namespace

void TakeScreenshotManager::Start() {
  Show(ui, false);
}

void TakeScreenshotManager::TakeScreenshot() {
  TakeScreenshot(false, false, "", "", false, false, "", false);
}

void TakeScreenshotManager::TakeScreenshot(bool saveToLocal, const std::string& albumName,
                                           const std::string& imageName, bool addDateTime) {
  TakeScreenshot(saveToLocal, false, albumName, imageName, addDateTime, false, "", true);
}

void TakeScreenshotManager::TakeScreenshot(bool saveToLocal, bool saveToGallery,
                                           const std::string& albumName,
                                           const std::string& imageName, bool addDateTime,
                                           bool /*postInFacebook*/,
                                           const std::string& /*postMessage*/, bool saveNow) {
  if (currentScreenshotState == ScreenshotState::Taking) return;
  (void)StartRoutine(TakeScreenshotProcess(
      {saveToLocal, saveToGallery, albumName, imageName, addDateTime, saveNow}));
}

std::vector<std::uint8_t> TakeScreenshotManager::GetScreenshotBytes() const {
  if (!currentScreenshot) return {};
  Result<std::vector<std::uint8_t>> jpeg = EncodeJpeg(*currentScreenshot);
  if (!jpeg) {
    Log::Error("screenshot not encoded: {}", jpeg.error());
    return {};
  }
  return *std::move(jpeg);
}

void TakeScreenshotManager::OnScreenshotSaveCallback(const std::string& callback) {
  LogToConsole("Screenshot Save Complete!" + callback);
}

void TakeScreenshotManager::Capture() {
  ScreenDisplay* screen = ScreenDisplay::Current();
  if (!screen) {
    Log::Error("No screen to capture: the screenshot has no picture");
    return;
  }
  currentScreenshot = screen->CaptureNow();  // replaces the previous capture
}

Routine TakeScreenshotManager::Countdown() {
  Show(counterText, true);
  GameObject* counter = counterText.Get();
  // A counterTimer of 3 shows 3, 2, 1, each growing from nothing to full size in about a second;
  // without a counter object the loop is skipped.
  for (int n = counterTimer; n >= 1 && counter; --n) {
    if (auto* label = counter->GetComponent<Label>()) label->SetText(std::to_string(n));
    for (float timer = 0; timer <= kBlendEnd;) {
      timer += Time::deltaTime();
      const float scale = std::min(timer, 1.0f);
      counter->transform().localScale = {scale, scale, scale};
      co_await NextFrame();
    }
    co_await NextFrame();
    counter = counterText.Get();
  }
}

Routine TakeScreenshotManager::TakeScreenshotProcess(SaveOptions options) {
  // Set before the first wait, so calls made while the sequence is suspended return early.
  currentScreenshotState = ScreenshotState::Taking;
  Show(ui, true);
  if (!hideUiList.empty()) {
    // The animators stay off until the closing fade has brought these groups back, after the
    // capture.
    SwitchAnimators(hideUiList, false);
    co_await Fade(hideUiList, 1, 0, hideUiListSpeed);
  }
  if (!showUiList.empty()) {
    ForEachGroup(showUiList, [](CanvasGroup& group) { group.gameObject().SetActive(true); });
    SwitchAnimators(showUiList, false);
    co_await Fade(showUiList, 0, 1, showUiListSpeed);
  }
  if (counterTimer >= 1) co_await Countdown();
  // Runs without a countdown too, so a label left active in the scene stays out of the picture.
  Show(counterText, false);

  // The wait comes after both fades and the hiding of the counter, so the captured frame shows
  // their final state.
  co_await EndOfFrame();  // the frame is fully drawn
  Capture();
  co_await NextFrame();

  if (options.saveNow) {
    if (SaveAndLoadManager* store = SaveAndLoadManager::Instance.Get()) {
      store->SaveImageToFolder(options.saveToLocal, options.saveToGallery, options.album,
                               options.imageName, options.addDateTime, currentScreenshot);
    } else {
      Log::Error("Need SaveAndLoadManager in the scene :'(");
    }
  }
  // The flash follows the capture, so its light is not in the picture. useFlashSFX counts only
  // while useFlash is set.
  if (useFlash) {
    Show(flash, true);
    if (useFlashSFX) onFlashSFX.Invoke();
    if (GameObject* flashObject = flash.Get()) {
      if (auto* group = flashObject->GetComponent<CanvasGroup>()) {
        Groups flashGroup;  // (an initializer list here trips GCC's coroutine lowering)
        flashGroup.emplace_back(group);
        co_await Fade(std::move(flashGroup), 1, 0, 1);
      }
    }
  }
  // Undoes the opening in reverse order: the added groups fade out and are switched off before the
  // hidden interface returns.
  if (!showUiList.empty()) {
    co_await Fade(showUiList, 1, 0, showUiListSpeed);
    SwitchAnimators(showUiList, true);
    ForEachGroup(showUiList, [](CanvasGroup& group) { group.gameObject().SetActive(false); });
  }
  if (!hideUiList.empty()) {
    co_await Fade(hideUiList, 0, 1, hideUiListSpeed);
    SwitchAnimators(hideUiList, true);
  }
  Show(ui, false);
  // Comes last, so a caller that sees Complete finds the closing fades finished and the save step
  // already passed.
  currentScreenshotState = ScreenshotState::Complete;
}

}  // namespace pelko
