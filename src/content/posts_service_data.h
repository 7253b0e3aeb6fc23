#pragma once
// The posts of one category as the site's PelkoRestApi namespace sends them, read by the
// record serialiser. The runner wraps the answer's array as {"rootObject": [...]}; an
// empty category answers false instead, which the feed recognises before parsing.
//
//   Result<PostsServiceDataRoot> posts = FromJson<PostsServiceDataRoot>(service->serviceResult);
//   if (posts) for (const PostsServiceData& post : posts->rootObject) Show(post.post_title);

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace pelko {

struct PostsServiceData {
  std::int32_t ID = 0;
  std::string post_author;
  std::string post_date;  // shown as sent, never parsed
  std::string post_date_gmt;
  std::string post_content;  // HTML; the feed replaces it by its cleaned form
  std::string post_title;
  std::string post_modified;
  std::string post_modified_gmt;
  std::string featured_image_thumbnail;
  std::vector<std::string> gallery_in_post;
  std::string post_link;
  std::string featured_image;  // the full-size picture, when the site sends one
};
BOOST_DESCRIBE_STRUCT(PostsServiceData, (),
                      (ID, post_author, post_date, post_date_gmt, post_content, post_title,
                       post_modified, post_modified_gmt, featured_image_thumbnail, gallery_in_post,
                       post_link, featured_image))

// The picture a post's detail view shows on top: the full-size one, else the thumbnail.
[[nodiscard]] inline const std::string& HeaderImageOf(const PostsServiceData& post) {
  return post.featured_image.empty() ? post.featured_image_thumbnail : post.featured_image;
}

struct PostsServiceDataRoot {
  std::vector<PostsServiceData> rootObject;
};
BOOST_DESCRIBE_STRUCT(PostsServiceDataRoot, (), (rootObject))

}  // namespace pelko
