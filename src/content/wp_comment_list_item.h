#pragma once
// One row of a post's comment list: the author's name, the comment and its star rating,
// with the ids that tie it to the post and the author. Every label and the rating are
// optional; a row without them only keeps its ids and date.
//
//   GameObject& row = Instantiate(commentTemplate, &list, true);
//   row.GetComponent<WPCommentListItem>()->Init(post, id, user, "2024-03-01", "Ana",
//                                               "¡Me encantó!", 4);
//
// Ownership: the labels and the rating are the row's own children, set in the scene.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Label;
class ToggleRating;

class WPCommentListItem : public Behaviour {
 public:
  std::int32_t postId = -1;
  std::int32_t commentId = -1;
  std::int32_t userId = -1;
  std::string date;
  Ref<Label> userName;             // optional
  Ref<Label> content;              // optional
  Ref<ToggleRating> toggleRating;  // optional

  // Keeps the ids and the date, fills the labels that are set, and shows `rating` on the
  // stars at once (no star-by-star animation).
  void Init(std::int32_t commentPostId, std::int32_t id, std::int32_t authorId,
            const std::string& commentDate, const std::string& authorName, const std::string& text,
            int rating);

  BOOST_DESCRIBE_CLASS(WPCommentListItem, (),
                       (postId, commentId, userId, date, userName, content, toggleRating), (), ())
};

}  // namespace pelko
