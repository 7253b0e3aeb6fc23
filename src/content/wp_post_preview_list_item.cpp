/*
 * Fills one row of the feed and links it back to the controller: Init stores the index, sets the
 * texts, hooks up the button and starts the thumbnail, and a tap later hands the index to the
 * controller.
 */
#include "content/wp_post_preview_list_item.h"

#include "content/post_blocks.h"
#include "content/readable_date.h"
#include "content/wp_posts_controller.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"

namespace pelko {

void WPPostPreviewListItem::Init(WPPostsController* controller, std::int32_t index,
                                 const std::string& title, const std::string& description,
                                 const std::string& author, const std::string& date,
                                 const std::string& thumbnailUrl) {
  wPPostsController = controller;
  postIndex = index;
  if (Label* label = titleText.Get()) label->SetText(title);
  if (Label* label = descriptionText.Get()) label->SetText(PostExcerptRichText(description));
  if (Label* label = authorText.Get()) label->SetText(author);
  if (Label* label = dateText.Get()) label->SetText(ReadableDate(date));
  thumbUrl = thumbnailUrl;
  if (Button* button = gotoPostButton.Get()) {
    // The listener is added to those already there, so Init belongs once on each clone.
    button->onClick.AddListener([this, index] { OpenPostView(index); });
  }
  StartRoutine(thumbnail_.DownloadThumbImage(thumbUrl, thumbImage));
}

void WPPostPreviewListItem::OpenPostView(std::int32_t index) {
  // The controller is looked up at the tap; if it is gone, nothing happens.
  if (WPPostsController* controller = wPPostsController.Get()) controller->ShowPostView(index);
}

}  // namespace pelko
