#include "content/o_slideshow.h"
#include "content/o_slideshow_item.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "services/save_and_load_manager.h"
#include "shell/debug_log_manager.h"

// Where the slides' images come from: an album folder of the store, or web addresses
// downloaded one at a time.

namespace pelko {

void OSlideshow::StartAutoLoadImagesFromGallery() {
  albumLoader_ = StartRoutine(AutoLoadImagesFromGallery());
}

Routine OSlideshow::AutoLoadImagesFromGallery() {
  co_await WaitForSeconds(autoLoadImagesDelay);
  if (loadingImagesFromGallery) co_return;
  loadingImagesFromGallery = true;
  std::vector<ImageFile> images;
  if (auto* store = SaveAndLoadManager::Instance.Get()) {
    if (auto found = store->GetTexturesInFolder(autoLoadImagesFromGalleryFolder,
                                                limitAutoLoadImagesFromGalleryImagesTo, true)) {
      images = std::move(*found);
    }
    co_await NextFrame();
  } else {
    LogToConsole("SaveAndLoadManager doesn't exist :'(");
    co_await NextFrame();
    co_await NextFrame();
  }
  if (!images.empty()) {
    AddImagesAndUpdate(std::move(images), false, false);
  } else {
    StartUpdateSlide();
  }
  loadingImagesFromGallery = false;
}

void OSlideshow::StartLoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  StopLoadImagesDynamicallyFromUrl();
  webLoader_ = StartRoutine(LoadImagesDynamicallyFromUrl(std::move(imageIndices)));
}

void OSlideshow::StopLoadImagesDynamicallyFromUrl() {
  StopRoutine(webLoader_);
  if (download_ && downloads_) downloads_->Cancel(*download_);
  download_.reset();
  downloaded_.reset();
}

Routine OSlideshow::LoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  co_await NextFrame();
  for (const std::size_t index : imageIndices) {
    if (index >= imagesForShow.size()) continue;
    if (!downloads_) {
      downloads_ = std::make_unique<HttpClient>();
      downloads_->AttachTo(Engine::Current());
    }
    const std::string url = imagesForShow[index].path;
    downloaded_.reset();
    download_ = StartDownload(*downloads_, url,
                              [this](const DownloadResult& result) { downloaded_ = result; });
    co_await WaitUntil([this] { return downloaded_.has_value(); });
    download_.reset();

    // A failed or undecodable download leaves the slide without a picture.
    TexturePtr texture;
    if (!downloaded_->ok()) {
      Log::Warning("Slideshow image not downloaded: {}", downloaded_->error);
    } else if (Result<TexturePtr> decoded = DecodeImage(downloaded_->bytes, url)) {
      texture = *decoded;
    } else {
      Log::Warning("Slideshow image not decoded: {}", decoded.error());
    }
    downloaded_.reset();
    if (index >= imagesForShow.size()) continue;
    ImageFile& image = imagesForShow[index];
    image.texture = texture;
    if (GameObject* slide = image.gameObject.Get()) {
      if (auto* item = slide->GetComponent<OSlideshowItem>()) {
        item->SetImage(texture);
        item->StopLoading();
      } else {
        ShowTexture(image, true);
      }
    }
    image.textureLoaded = true;
  }
}

void OSlideshow::CheckIfImagesNeedLoadOnEnable() {
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < imagesForShow.size(); ++i) {
    if (imagesForShow[i].needLoadTexture && !imagesForShow[i].textureLoaded) pending.push_back(i);
  }
  if (!pending.empty()) StartLoadImagesDynamicallyFromUrl(std::move(pending));
}

}  // namespace pelko
