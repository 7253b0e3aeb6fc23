/*
 * Shows one post and handles taps on its links. Init pushes the post's data into the widgets that
 * are set, opens the navigation section and scrolls back. Tapped links come in through the blocks
 * view's event, subscribed in Start and dropped in OnDestroy, and go to the feed, to an immediate
 * notice or through the parental gate. The link addresses must be set before Init, which looks
 * them up by visible text while the blocks are built.
 */
#include "content/wp_post_view.h"

#include "accounts/parental_protection_manager.h"
#include "bridges/open_link.h"
#include "content/post_blocks_view.h"
#include "content/readable_date.h"
#include "content/wp_posts_controller.h"
#include "platform/engine/log.h"
#include "platform/native/url_opener.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/scroll_rect.h"
#include "shell/navigate_sections_manager.h"
#include "shell/open_url_with_notice.h"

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

// A set id wins, 0 included; otherwise the navigation is searched for the view's own object. With
// neither, the caller gets -1 and a warning is logged.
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
  if (PostBlocksView* blocks = contentBlocks.Get()) {
    // The plain label already holds the content, so when Show returns false it only has to stay
    // visible.
    const bool asBlocks =
        blocks->Show(content, [this](const std::string& text) { return AddressOfLinkText(text); });
    if (Label* label = contentText.Get()) label->gameObject().SetActive(!asBlocks);
  }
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
    // Hiding the slideshow also keeps an earlier post's pictures out of Photos, which checks that
    // it is active.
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

void WPPostView::Start() {
  if (PostBlocksView* blocks = contentBlocks.Get()) {
    blocks->onLinkClicked.Add(this, &WPPostView::OpenContentLink);
  }
}

void WPPostView::OnDestroy() {
  // The blocks view may already be gone; if it is still there, it must not keep a handler into a
  // destroyed view.
  if (PostBlocksView* blocks = contentBlocks.Get()) {
    blocks->onLinkClicked.Remove(this, &WPPostView::OpenContentLink);
  }
}

// The text must match exactly and the first match wins, so two links both reading "aquí" get the
// first one's address. No match gives an empty string.
std::string WPPostView::AddressOfLinkText(const std::string& visibleText) const {
  for (const TopLevelLinkAddress& link : contentLinkAddresses) {
    if (link.innerText == visibleText) return link.href;
  }
  return {};
}

// A path ("/eventos/feria/") is one of the site's pages.
std::string WPPostView::SiteAddress(const std::string& address) const {
  // An address starting with "//" names its own host, so it is left alone like a full one.
  if (address.empty() || address.front() != '/' || address.starts_with("//")) return address;
  const WPPostsController* feed = postsController.Get();
  const std::string base = feed ? feed->SiteBaseUrl() : std::string();
  return base.empty() ? address : base + address;
}

void WPPostView::OpenContentLink(std::string address) {
  if (address.empty() || address.front() == '#') return;  // a place in this same page
  const std::string url = SiteAddress(address);
  // The path is completed first, because the feed compares whole addresses. A post of the site is
  // shown here without passing the gate.
  if (WPPostsController* feed = postsController.Get(); feed && feed->IsSitePostAddress(url)) {
    feed->ShowLinkedPost(url);
    return;
  }
  if (!UrlOpener::IsAllowed(url)) {
    // Nothing the gate could let through: say so at once.
    if (Status opened = OpenUrlWithNotice(url); !opened) {
      Log::Warning("Post link {}: {}", url, opened.error());
    }
    return;
  }
  ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get();
  if (gate == nullptr) {
    Log::Warning("Post link {}: no parental gate in the scene, the link stays closed", url);
    return;
  }
  // The callback holds copies of the opener reference and the address and not the view, so it can
  // run after the view is gone. The opener is looked up only then; without one the address opens
  // directly.
  gate->RequestCaptcha(nullptr, [opener = linkOpener, url] {
    if (OpenLink* link = opener.Get()) {
      link->SetURL(url);
      link->OpenURL();
    } else if (Status opened = OpenUrlWithNotice(url); !opened) {
      Log::Warning("Post link {}: {}", url, opened.error());
    }
  });
}

// Pictures without a texture are skipped, so a position in this list may differ from the gallery's
// image id.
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
