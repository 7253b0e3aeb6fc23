/*
 * Brings pictures to the slides in two ways. An album load reads a folder and hands the whole list
 * to AddImagesAndUpdate; a web load fills entries already in imagesForShow, walking a list of
 * their indices, and updates each slide as its picture arrives. Starting a web load ends the one
 * before it, and textureLoaded records which entries have had their turn.
 */
#include "content/o_slideshow.h"
#include "content/o_slideshow_item.h"
#include "platform/engine/log.h"
#include "platform/media/image_codec.h"
#include "platform/net/downloads.h"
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
  // Checked after the delay, since another album load may have begun meanwhile; this one then
  // gives way.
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
    // An empty album, a failed read and an absent store all end here: the strip is refreshed
    // without a new list.
    StartUpdateSlide();
  }
  loadingImagesFromGallery = false;
}

void OSlideshow::StartLoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  StopLoadImagesDynamicallyFromUrl();
  webLoader_ = StartRoutine(LoadImagesDynamicallyFromUrl(std::move(imageIndices)));
}

// Stopping the routine ends the download it awaits (the shared client drops it).
void OSlideshow::StopLoadImagesDynamicallyFromUrl() {
  StopRoutine(webLoader_);
}

Routine OSlideshow::LoadImagesDynamicallyFromUrl(std::vector<std::size_t> imageIndices) {
  co_await NextFrame();
  for (const std::size_t index : imageIndices) {
    if (index >= imagesForShow.size()) continue;
    // Copied, because the list may change while the download is awaited. For the same reason the
    // index is checked again afterwards, and the reference to the image is taken only then.
    const std::string url = imagesForShow[index].path;
    Task<DownloadResult> fetching = Download(url);
    const DownloadResult downloaded = co_await fetching;

    // A failed or undecodable download leaves the slide without a picture.
    TexturePtr texture;
    if (!downloaded.ok()) {
      Log::Warning("Slideshow image not downloaded: {}", downloaded.error);
    } else if (Result<TexturePtr> decoded = DecodeImage(downloaded.bytes, url)) {
      texture = *decoded;
    } else {
      Log::Warning("Slideshow image not decoded: {}", decoded.error());
    }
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
    // Set after a failure too, so CheckIfImagesNeedLoadOnEnable does not ask for this image again.
    // An entry whose download was stopped midway keeps its false and can be picked up there.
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
