#pragma once
// Turns the HTML of a WordPress post (block-editor comments, page-builder shortcodes,
// galleries, links) into the rich text that the feed's text labels show: page-builder
// wrappers go, detail summaries and strong text become <b>, top-level links become
// <link="text"><color="blue">text</color></link>, paragraphs and non-breaking spaces become
// line breaks. A pure function of its input, safe on any bytes, linear in the input's
// length for real posts; WPPostsController stores the result back into the post.
//
//   std::string shown = PostContentTagFixer(post.post_content);
//   descriptionText->SetText(shown);

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string PostContentTagFixer(std::string_view content);

}  // namespace pelko
