#pragma once
// The detail view of one post: title, cleaned content, optional author and date, the
// thumbnail, the post's gallery in a slideshow (hidden when the post has none) and a share
// button inviting to read the post. Init opens the view's own section and scrolls it back
// to the top.
//
//   view.postViewSectionId = 4;
//   view.Init(post.post_title, post.post_content, post.post_author, post.post_date,
//             post.featured_image_thumbnail, post.gallery_in_post, post.post_link);
//
// Ownership: every reference is the scene's; the view keeps its last content until the
// next Init (its `galleryUrls` only change when the new post has a gallery).

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridges/share_button_trigger.h"
#include "content/o_slideshow.h"
#include "content/thumbnail_download.h"
#include "platform/engine/engine.h"

namespace pelko {

class Label;
class NavigateSectionsManager;
class RawImage;
class ScrollRect;

class WPPostView : public Behaviour {
 public:
  static constexpr std::string_view kShareTextPrefix = "Te invito a que leas esta noticia ";

  // -1: the section of the navigation's list whose object is the view's own, so that the
  // scene that places the view decides where it sits in the list.
  std::int32_t postViewSectionId = -1;
  Ref<ScrollRect> scrollViewContent;
  Ref<Label> titleText;
  Ref<RawImage> thumbImage;
  std::string thumbUrl;
  Ref<Label> contentText;
  Ref<Label> authorText;  // optional
  Ref<Label> dateText;    // optional
  Ref<OSlideshow> slideshow;
  std::vector<std::string> galleryUrls;
  std::string postLinkText;
  Ref<ShareButtonTrigger> shareButton;  // optional

  void Init(const std::string& title, const std::string& content, const std::string& author,
            const std::string& date, const std::string& thumbnailUrl,
            const std::vector<std::string>& gallery, const std::string& postLink);

  // What a full-screen viewer shows: the header image, then the gallery's loaded photos.
  [[nodiscard]] std::vector<TexturePtr> Photos() const;

  // The slideshow's records for a gallery: ids from 0, the address as path, named
  // "GalleryImage: <position>".
  [[nodiscard]] static std::vector<ImageFile> GalleryImages(const std::vector<std::string>& urls);

  BOOST_DESCRIBE_CLASS(WPPostView, (),
                       (postViewSectionId, scrollViewContent, titleText, thumbImage, thumbUrl,
                        contentText, authorText, dateText, slideshow, galleryUrls, postLinkText,
                        shareButton),
                       (), ())

 private:
  [[nodiscard]] int SectionId(const NavigateSectionsManager& sections) const;

  ThumbnailDownload thumbnail_;
};

}  // namespace pelko
