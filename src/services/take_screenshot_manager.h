#pragma once
// Takes the AR photos. One call runs a short staged sequence: fade out the interface that
// must not be in the photo (`hideUiList`), fade in what must (`showUiList`, a frame or a
// mark), optionally count down, capture the drawn screen at the end of a frame, hand it to
// the store to be written as a JPEG in an album folder (and on phones, if asked, the
// device gallery), flash, and restore the interface. The last capture stays available as
// `currentScreenshot` and, as JPEG bytes, through GetScreenshotBytes().
//
// Callers poll `currentScreenshotState`: Taking for the whole sequence, Complete after it.
// A request while Taking is ignored. The capture reads the current ScreenDisplay's
// framebuffer; without a display there is no picture (logged, the sequence still ends).
// The flash sound is scene content: `onFlashSFX` is invoked where the sound plays (bind
// it to the sound player's play operation).
//
// Ownership: the manager keeps only the last capture (`currentScreenshot`); the overlay,
// the fade groups and the countdown label are scene objects it refers to.
//
//   auto* camera = TakeScreenshotManager::Instance.Get();
//   camera->TakeScreenshot(true, "album", "screenshot", false);
//   ... each frame: if (camera->currentScreenshotState == ScreenshotState::Complete) ...
//   std::vector<std::uint8_t> jpeg = camera->GetScreenshotBytes();

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/event_list.h"
#include "platform/media/texture.h"
#include "platform/widgets/ui_canvas.h"
#include "shell/manager_singleton.h"

namespace pelko {

enum class ScreenshotState { Unknown = 0, Taking = 1, Complete = 2 };
BOOST_DESCRIBE_ENUM(ScreenshotState, Unknown, Taking, Complete)

class TakeScreenshotManager : public Manager<TakeScreenshotManager, SingletonForm::Root> {
 public:
  Ref<GameObject> ui;           // the photo overlay (countdown and flash)
  Ref<GameObject> counterText;  // carries the countdown's label
  Ref<GameObject> flash;        // carries the flash's fade group
  bool useFlash = true;
  int currentScreenshotsInFolder = 0;  // not used
  ScreenshotState currentScreenshotState = ScreenshotState::Unknown;
  TexturePtr currentScreenshot;
  int counterTimer = 0;  // countdown steps; 0: none
  std::vector<Ref<CanvasGroup>> showUiList;
  float showUiListSpeed = 1;
  std::vector<Ref<CanvasGroup>> hideUiList;
  float hideUiListSpeed = 1;
  bool useFlashSFX = true;
  EventList<> onFlashSFX;  // plays the flash sound
  std::string album;       // the folder callers list after a capture

  // Captures without saving.
  void TakeScreenshot();
  // Captures and saves now into `albumName` (no gallery).
  void TakeScreenshot(bool saveToLocal, const std::string& albumName, const std::string& imageName,
                      bool addDateTime);
  // Every option; `postInFacebook` and `postMessage` are accepted and not used.
  void TakeScreenshot(bool saveToLocal, bool saveToGallery, const std::string& albumName,
                      const std::string& imageName, bool addDateTime, bool postInFacebook,
                      const std::string& postMessage, bool saveNow);

  // `currentScreenshot` as JPEG at the platform's default quality; empty without one.
  [[nodiscard]] std::vector<std::uint8_t> GetScreenshotBytes() const;
  void OnScreenshotSaveCallback(const std::string& callback);

  BOOST_DESCRIBE_CLASS(TakeScreenshotManager, (),
                       (dontDestroyOnLoad, ui, counterText, flash, useFlash, counterTimer,
                        showUiList, showUiListSpeed, hideUiList, hideUiListSpeed, useFlashSFX,
                        onFlashSFX, album),
                       (), ())

 protected:
  void Start() override;

 private:
  struct SaveOptions {
    bool saveToLocal = false;
    bool saveToGallery = false;
    std::string album;
    std::string imageName;
    bool addDateTime = false;
    bool saveNow = false;
  };
  Routine TakeScreenshotProcess(SaveOptions options);
  Routine Countdown();
  void Capture();
};

}  // namespace pelko
