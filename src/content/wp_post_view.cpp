#include "content/wp_post_view.h"

#include "content/readable_date.h"
#include "platform/engine/log.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/scroll_rect.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {

std::vector<ImageFile> WPPostView::GalleryImages(const std::vector<std::string>& urls) {
  std::vector<ImageFile> images;
  images.reserve(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) {
    ImageFile image;
    image.id = static_cast<int>(i);
    image.path = urls[i];
    image.name = "GalleryImage: " + std::to_string(i);
    images.push_back(std::move(image));
  }
  return images;
}

int WPPostView::SectionId(const NavigateSectionsManager& sections) const {
  if (postViewSectionId >= 0) return postViewSectionId;
  if (const int id = sections.SectionIdOf(&gameObject()); id >= 0) return id;
  Log::Warning("Post view: no section of the navigation shows {}", gameObject().name());
  return -1;
}

void WPPostView::Init(const std::string& title, const std::string& content,
                      const std::string& author, const std::string& date,
                      const std::string& thumbnailUrl, const std::vector<std::string>& gallery,
                      const std::string& postLink) {
  if (Label* label = titleText.Get()) label->SetText(title);
  if (Label* label = contentText.Get()) label->SetText(content);
  if (Label* label = authorText.Get()) label->SetText(author);
  if (Label* label = dateText.Get()) label->SetText(ReadableDate(date));

  thumbUrl = thumbnailUrl;
  StartRoutine(thumbnail_.DownloadThumbImage(thumbUrl, thumbImage));

  OSlideshow* gallerySlideshow = slideshow.Get();
  if (!gallery.empty()) {
    galleryUrls = gallery;
    if (gallerySlideshow != nullptr) {
      gallerySlideshow->gameObject().SetActive(true);
      gallerySlideshow->AddImagesAndUpdate(GalleryImages(galleryUrls), true, true);
    }
  } else if (gallerySlideshow != nullptr) {
    gallerySlideshow->gameObject().SetActive(false);
  }

  if (NavigateSectionsManager* sections = NavigateSectionsManager::Instance.Get()) {
    sections->ShowSection(SectionId(*sections), false);
  } else {
    Log::Warning("Post view: no section navigation to open section {}", postViewSectionId);
  }

  postLinkText = postLink;
  if (ShareButtonTrigger* share = shareButton.Get()) {
    share->gameObject().SetActive(true);
    share->shareText = std::string(kShareTextPrefix) + postLinkText;
  }

  if (ScrollRect* scroll = scrollViewContent.Get()) scroll->SetNormalizedPosition({1, 1});
}

std::vector<TexturePtr> WPPostView::Photos() const {
  std::vector<TexturePtr> photos;
  if (const RawImage* thumb = thumbImage.Get(); thumb && thumb->texture) {
    photos.push_back(thumb->texture);
  }
  if (const OSlideshow* gallery = slideshow.Get(); gallery && gallery->gameObject().activeSelf()) {
    for (const ImageFile& image : gallery->imagesForShow) {
      if (image.texture) photos.push_back(image.texture);
    }
  }
  return photos;
}

}  // namespace pelko
