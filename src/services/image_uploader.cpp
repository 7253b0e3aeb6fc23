/*
 * Sends one picture to the configured endpoint and reports success through a callback. StartUpload
 * launches UploadProcess, which raises the loader box, collects the bytes, hands them to
 * ServiceManager and polls its state until it succeeds or fails. A missing endpoint or picture
 * skips the request but still passes through the common ending that closes the loader box.
 */
#include "services/image_uploader.h"

#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/store/settings.h"
#include "services/service_manager.h"
#include "services/take_screenshot_manager.h"
#include "shell/loader_box.h"

namespace pelko {

void ImageUploader::Awake() {
  Manager::Awake();
  // A url set in the scene wins over the setting.
  if (url.empty()) url = Settings::Current().GetString("upload.url", "");
}

void ImageUploader::Start() {
  if (!ServiceManager::Instance.Get()) {
    Log::Error("Need ServiceManager in the Scene");
    gameObject().SetActive(false);
    return;
  }
  // The screenshot manager is required just in screenshot mode; `tempImage` uploads work without
  // it.
  if (useTakeScreenshot && !TakeScreenshotManager::Instance.Get()) {
    Log::Error("Need TakeScreenshotManager in the Scene");
    gameObject().SetActive(false);
  }
}

void ImageUploader::StartUpload() {
  (void)StartRoutine(UploadProcess());
}

void ImageUploader::TakeScreenshot() {
  if (auto* camera = TakeScreenshotManager::Instance.Get()) {
    camera->TakeScreenshot(saveToLocal, saveToGallery, "Test", "Test", false, false, "", true);
  } else {
    Log::Error("Need TakeScreenshotManager in the Scene");
  }
}

// An empty result is the one sign of having no picture, whether the manager or `tempImage` is
// missing or the JPEG encoding failed; UploadProcess tests for it.
std::vector<std::uint8_t> ImageUploader::ImageBytes() const {
  if (useTakeScreenshot) {
    auto* camera = TakeScreenshotManager::Instance.Get();
    return camera ? camera->GetScreenshotBytes() : std::vector<std::uint8_t>{};
  }
  if (!tempImage) return {};
  Result<std::vector<std::uint8_t>> jpeg = EncodeJpeg(*tempImage);
  if (!jpeg) Log::Error("upload image not encoded: {}", jpeg.error());
  return jpeg.value_or({});
}

Routine ImageUploader::UploadProcess() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox("Image Upload");
    co_await WaitForSeconds(1.0f);
  }
  // Taken after the wait above, so a picture replaced during that second is the one sent.
  currentImageBytes = ImageBytes();
  ServiceManager* service = ServiceManager::Instance.Get();
  bool succeeded = false;
  if (url.empty()) {
    Log::Error("Upload not sent: the setting upload.url is not set");
  } else if (currentImageBytes.empty()) {
    Log::Error("Upload not sent: there is no picture to send (take a screenshot first)");
  } else if (service) {
    // The site stores uploads for signed-in readers only.
    service->StartService(url, HttpMethod::Post, false, false, "",
                          ServiceManager::ReaderAuthorization(), {}, true, currentImageBytes, false,
                          {}, false, {});
    // Instance is looked up on each poll and again afterwards, because the manager may be
    // destroyed during the wait; that ends the wait and counts as a failure.
    co_await WaitUntil([] {
      ServiceManager* runner = ServiceManager::Instance.Get();
      return !runner || runner->currentServiceState == ConsultServiceState::Success ||
             runner->currentServiceState == ConsultServiceState::Fail;
    });
    ServiceManager* runner = ServiceManager::Instance.Get();
    succeeded = runner && runner->currentServiceState == ConsultServiceState::Success;
  }
  if (succeeded) {
    Log::Info("Upload Success");
    // Subscribers run while the loader box is still open.
    if (!OnImageUploadComplete.empty()) OnImageUploadComplete.Invoke();
  } else {
    Log::Info("Upload Fail");
  }
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->CloseLoaderBox();
    co_await WaitForSeconds(1.0f);
  }
}

}  // namespace pelko
