#pragma once
// The site's published content: categories, authors with portraits and posts with a
// thumbnail and an optional gallery. Image fields hold paths relative to the seed's image
// folder; the routes turn them into addresses on the site. The store holds a reference to
// the database, which must outlive it.
//
//   ContentStore content(db);
//   auto posts = content.PostsInCategory("noticias");   // nullopt: no such category

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace pelko::site {

struct PostRow {
  std::int64_t id = 0;
  std::string category;  // slug
  std::string author;    // author slug on the way in, display name on the way out
  std::string slug;
  std::string title;
  std::string content;
  std::string date;
  std::string dateGmt;
  std::string modified;
  std::string modifiedGmt;
  std::string thumbnail;
  std::vector<std::string> gallery;
  std::string image;  // the featured image at full size; empty: only the thumbnail
};

struct AuthorRow {
  std::int64_t id = 0;
  std::string slug;
  std::string name;
  std::string portrait;
};

class ContentStore {
 public:
  explicit ContentStore(Database& db) : db(db) {}

  [[nodiscard]] Outcome<bool> HasContent();
  [[nodiscard]] Outcome<Done> AddCategory(std::string_view slug, std::string_view name);
  [[nodiscard]] Outcome<Done> AddAuthor(const AuthorRow& author);
  [[nodiscard]] Outcome<Done> AddPost(const PostRow& post);

  // Newest first. Nothing when `slug` names no category; an empty list when it has no posts.
  [[nodiscard]] Outcome<std::optional<std::vector<PostRow>>> PostsInCategory(std::string_view slug);
  [[nodiscard]] Outcome<std::vector<PostRow>> AllPosts();
  [[nodiscard]] Outcome<std::vector<AuthorRow>> Authors();
  // The post at a permalink (category slug + post slug); nothing when there is none.
  [[nodiscard]] Outcome<std::optional<PostRow>> PostAt(std::string_view category,
                                                       std::string_view slug);

 private:
  Outcome<std::vector<PostRow>> SelectPosts(std::string_view where,
                                            std::initializer_list<SqlValue> values);

  Database& db;
};

}  // namespace pelko::site
