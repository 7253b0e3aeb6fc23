#pragma once
// The detail view of one post: title, cleaned content, optional author and date, the
// thumbnail, the post's gallery in a slideshow (hidden when the post has none) and a share
// button inviting to read the post. Init opens the view's own section and scrolls it back
// to the top.
//
// With `contentBlocks` the content shows as a reader expects it (headings, paragraphs,
// pictures with captions, lists; post_blocks_view.h) and the plain content label is hidden,
// unless the text is too large to read so. A tapped link of the text opens, behind the
// parental gate, through `linkOpener` (its allowed schemes and its confirmation); a link to
// another post of the feed's site opens that post here instead (`postsController`).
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

#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "content/o_slideshow.h"
#include "content/post_blocks_view.h"
#include "content/thumbnail_download.h"
#include "content/top_level_links.h"
#include "content/wp_posts_controller.h"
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
  Ref<ShareButtonTrigger> shareButton;     // optional
  Ref<PostBlocksView> contentBlocks;       // optional
  Ref<OpenLink> linkOpener;                // optional: links then open without a confirmation
  Ref<WPPostsController> postsController;  // optional: links to the site's posts open here
  // The addresses of the links the clean-up took out of the content (its top-level links),
  // for the next Init; the feed sets them.
  std::vector<TopLevelLinkAddress> contentLinkAddresses;

  void Init(const std::string& title, const std::string& content, const std::string& author,
            const std::string& date, const std::string& thumbnailUrl,
            const std::vector<std::string>& gallery, const std::string& postLink);

  // A link of the content was tapped: `address` as the text gives it (a path is taken as
  // one of the site's).
  void OpenContentLink(std::string address);

  // What a full-screen viewer shows: the header image, then the gallery's loaded photos.
  [[nodiscard]] std::vector<TexturePtr> Photos() const;

  // The slideshow's records for a gallery: ids from 0, the address as path, named
  // "GalleryImage: <position>".
  [[nodiscard]] static std::vector<ImageFile> GalleryImages(const std::vector<std::string>& urls);

  BOOST_DESCRIBE_CLASS(WPPostView, (),
                       (postViewSectionId, scrollViewContent, titleText, thumbImage, thumbUrl,
                        contentText, authorText, dateText, slideshow, galleryUrls, postLinkText,
                        shareButton, contentBlocks, linkOpener, postsController, OpenContentLink),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] std::string AddressOfLinkText(const std::string& visibleText) const;
  [[nodiscard]] std::string SiteAddress(const std::string& address) const;
  [[nodiscard]] int SectionId(const NavigateSectionsManager& sections) const;

  ThumbnailDownload thumbnail_;
};

}  // namespace pelko
