#pragma once
// One row of the news feed: title, the cleaned content as description (its blocks as one
// rich text: the editor's marks hidden, headings bold, links coloured), optional author
// and date, a downloaded thumbnail and a button that opens the post. The feed clones a
// template item once per post and calls Init on the clone.
//
//   WPPostPreviewListItem& item = Instantiate(*templateItem, &list);
//   item.Init(&feed, 3, post.post_title, cleaned, post.post_author, post.post_date,
//             post.featured_image_thumbnail);        // the button now opens post 3
//
// Ownership: the item refers to its controller weakly; labels and button are its children.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "content/thumbnail_download.h"
#include "platform/engine/engine.h"

namespace pelko {

class Button;
class Label;
class RawImage;
class WPPostsController;

class WPPostPreviewListItem : public Behaviour {
 public:
  Ref<WPPostsController> wPPostsController;
  std::int32_t postIndex = -1;
  Ref<RawImage> thumbImage;
  std::string thumbUrl;
  Ref<Label> titleText;
  Ref<Label> descriptionText;
  Ref<Label> authorText;  // optional
  Ref<Label> dateText;    // optional
  Ref<Button> gotoPostButton;

  void Init(WPPostsController* controller, std::int32_t index, const std::string& title,
            const std::string& description, const std::string& author, const std::string& date,
            const std::string& thumbnailUrl);
  void OpenPostView(std::int32_t index);

  BOOST_DESCRIBE_CLASS(WPPostPreviewListItem, (),
                       (wPPostsController, postIndex, thumbImage, thumbUrl, titleText,
                        descriptionText, authorText, dateText, gotoPostButton, OpenPostView),
                       (), ())

 private:
  ThumbnailDownload thumbnail_;
};

}  // namespace pelko
