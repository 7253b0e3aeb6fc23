#include <cstdlib>

#include "content/o_slideshow.h"
#include "content/o_slideshow_item.h"
#include "platform/engine/log.h"
#include "platform/media/decoded_texture_budget.h"
#include "platform/media/texture_io.h"
#include "platform/widgets/image.h"

// What the slideshow gives back when the decoded-picture budget is full: the pictures of
// slides away from the one in view, which it can load again from their album file or web
// address. They come back when the reader moves near them.

namespace pelko {

namespace {

// The slide in view and its neighbours keep their pictures: a move shows the next one.
constexpr int kKeptAround = 1;

bool IsWebAddress(const std::string& path) {
  return path.starts_with("http://") || path.starts_with("https://");
}

void ShowOnSlide(const ImageFile& image) {
  GameObject* slide = image.gameObject.Get();
  if (!slide) return;
  if (auto* item = slide->GetComponent<OSlideshowItem>()) {
    item->SetImage(image.texture);
  } else if (auto* view = slide->GetComponent<RawImage>()) {
    view->texture = image.texture;
  }
}

}  // namespace

OSlideshow::~OSlideshow() {
  StopWatchingPictureBudget();
}

void OSlideshow::WatchPictureBudget() {
  if (budgetEvictor_ != 0) return;
  frameThread_ = std::this_thread::get_id();
  budgetEvictor_ = DecodedTextureBudget::AddEvictor([this] {
    // The slides belong to the frame loop; a decode elsewhere must not touch them.
    if (std::this_thread::get_id() == frameThread_) DropFarPictures();
  });
}

void OSlideshow::StopWatchingPictureBudget() {
  if (budgetEvictor_ == 0) return;
  DecodedTextureBudget::RemoveEvictor(budgetEvictor_);
  budgetEvictor_ = 0;
}

void OSlideshow::DropFarPictures() {
  for (std::size_t i = 0; i < imagesForShow.size(); ++i) {
    ImageFile& image = imagesForShow[i];
    if (!image.texture || image.path.empty()) continue;  // nothing to load it again from
    if (std::abs(static_cast<int>(i) - currentSlide) <= kKeptAround) continue;
    image.texture.reset();
    image.textureLoaded = false;
    image.needLoadTexture = true;
    ShowOnSlide(image);
    picturesDropped_ = true;
  }
}

void OSlideshow::LoadDroppedPicturesNearby() {
  if (!picturesDropped_ || loadingImagesFromUrl()) return;
  std::vector<std::size_t> fromWeb;
  const int count = static_cast<int>(imagesForShow.size());
  for (int i = std::max(0, currentSlide - kKeptAround);
       i <= std::min(count - 1, currentSlide + kKeptAround); ++i) {
    ImageFile& image = imagesForShow[static_cast<std::size_t>(i)];
    if (image.texture || !image.needLoadTexture || image.textureLoaded) continue;
    if (IsWebAddress(image.path)) {
      fromWeb.push_back(static_cast<std::size_t>(i));
      continue;
    }
    // Loaded once either way: a file gone or over the budget leaves the slide empty.
    image.textureLoaded = true;
    if (Result<TexturePtr> loaded = LoadTexture(image.path)) {
      image.texture = std::move(*loaded);
      image.texture->name = image.name;
      ShowOnSlide(image);
    } else {
      Log::Warning("Slideshow picture not loaded again: {}", loaded.error());
    }
  }
  if (!fromWeb.empty()) StartLoadImagesDynamicallyFromUrl(std::move(fromWeb));
}

}  // namespace pelko
