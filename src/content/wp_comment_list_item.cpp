/*
 * Fills one comment row in a single call: the ids and the date go into its fields, while the name,
 * text and rating go to the widgets that are set; the date is not displayed.
 */
#include "content/wp_comment_list_item.h"

#include "platform/widgets/label.h"
#include "ui/toggle_rating.h"

namespace pelko {

void WPCommentListItem::Init(std::int32_t commentPostId, std::int32_t id, std::int32_t authorId,
                             const std::string& commentDate, const std::string& authorName,
                             const std::string& text, int rating) {
  postId = commentPostId;
  commentId = id;
  userId = authorId;
  date = commentDate;
  if (Label* label = userName.Get()) label->SetText(authorName);
  if (Label* label = content.Get()) label->SetText(text);
  if (ToggleRating* stars = toggleRating.Get()) stars->SetRating(rating, false);
}

}  // namespace pelko
