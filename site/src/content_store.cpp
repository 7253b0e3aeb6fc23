/*
 * Stores and reads the site's categories, authors and posts through SQL on the shared database.
 * Writers insert rows and pass the database's error on. The post readers go through SelectPosts,
 * which joins in the category slug and author name and then fills the galleries, so they return
 * the same fields in the same order. Categories and authors must be added before the posts that
 * name them, since a post's slugs are looked up at insertion.
 */
#include "content_store.h"

namespace pelko::site {

Outcome<bool> ContentStore::HasContent() {
  bool any = false;
  // The callback runs once if there is a row and not at all otherwise, so no value needs reading.
  auto run = db.Run("SELECT 1 FROM categories LIMIT 1", {}, [&](const SqlRow&) { any = true; });
  if (!run) return run.error();
  return any;
}

Outcome<Done> ContentStore::AddCategory(std::string_view slug, std::string_view name) {
  auto run = db.Run("INSERT INTO categories (slug, name) VALUES (?, ?)",
                    {std::string(slug), std::string(name)});
  if (!run) return run.error();
  return Done{};
}

Outcome<Done> ContentStore::AddAuthor(const AuthorRow& author) {
  auto run = db.Run("INSERT INTO authors (id, slug, name, portrait) VALUES (?, ?, ?, ?)",
                    {author.id, author.slug, author.name, author.portrait});
  if (!run) return run.error();
  return Done{};
}

Outcome<Done> ContentStore::AddPost(const PostRow& post) {
  // The subqueries turn the two slugs into row ids; a slug that matches nothing gives NULL. The
  // numbers ?1 to ?12 follow the order of the value list, so both must change together.
  auto run = db.Run(
      "INSERT INTO posts (id, category_id, author_id, post_name, post_title, post_content, "
      "post_date, post_date_gmt, post_modified, post_modified_gmt, thumbnail, image) "
      "VALUES (?1, (SELECT id FROM categories WHERE slug = ?2), "
      "(SELECT id FROM authors WHERE slug = ?3), ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
      {post.id, post.category, post.author, post.slug, post.title, post.content, post.date,
       post.dateGmt, post.modified, post.modifiedGmt, post.thumbnail, post.image});
  if (!run) {
    // Status and code are kept, so a conflict stays a 409, and the slug tells which post of a
    // batch failed.
    return SiteError{run.error().status, run.error().code,
                     "post " + post.slug + ": " + run.error().message};
  }
  // Positions count from 0 in list order, and SelectPosts sorts by them to restore that order. The
  // post and its pictures are separate statements; a caller that needs them to succeed or fail
  // together has to provide the transaction.
  std::int64_t position = 0;
  for (const auto& image : post.gallery) {
    auto added = db.Run("INSERT INTO post_gallery (post_id, position, image) VALUES (?, ?, ?)",
                        {post.id, position++, image});
    if (!added) return added.error();
  }
  return Done{};
}

// The clause is pasted into the SQL as it stands, so it must be fixed text with placeholders;
// request data belongs in the values, which are bound.
Outcome<std::vector<PostRow>> ContentStore::SelectPosts(std::string_view where,
                                                        std::initializer_list<SqlValue> values) {
  std::vector<PostRow> posts;
  auto run = db.Run(
      "SELECT p.id, c.slug, a.name, p.post_name, p.post_title, p.post_content, p.post_date, "
      "p.post_date_gmt, p.post_modified, p.post_modified_gmt, p.thumbnail, p.image "
      "FROM posts p JOIN categories c ON c.id = p.category_id "
      "JOIN authors a ON a.id = p.author_id " +
          std::string(where) + " ORDER BY p.post_date DESC, p.id DESC",
      values, [&](const SqlRow& row) {
        // Filled by position: the columns must follow PostRow's field order. The empty braces hold
        // the gallery's place between thumbnail (column 10) and image (column 11).
        posts.push_back({row.Int(0),
                         row.Text(1),
                         row.Text(2),
                         row.Text(3),
                         row.Text(4),
                         row.Text(5),
                         row.Text(6),
                         row.Text(7),
                         row.Text(8),
                         row.Text(9),
                         row.Text(10),
                         {},
                         row.Text(11)});
      });
  if (!run) return run.error();
  // Runs after the main query has finished, with one more query per post, so 20 posts take 21
  // statements.
  for (auto& post : posts) {
    auto gallery =
        db.Run("SELECT image FROM post_gallery WHERE post_id = ? ORDER BY position", {post.id},
               [&](const SqlRow& row) { post.gallery.push_back(row.Text(0)); });
    if (!gallery) return gallery.error();
  }
  return posts;
}

Outcome<std::optional<std::vector<PostRow>>> ContentStore::PostsInCategory(std::string_view slug) {
  // The category is looked up first because an empty post list alone could not tell an unknown
  // slug from a category without posts.
  bool known = false;
  auto run = db.Run("SELECT 1 FROM categories WHERE slug = ?", {std::string(slug)},
                    [&](const SqlRow&) { known = true; });
  if (!run) return run.error();
  if (!known) return std::optional<std::vector<PostRow>>();
  auto posts = SelectPosts("WHERE c.slug = ?", {std::string(slug)});
  if (!posts) return posts.error();
  return std::optional(std::move(posts.value()));
}

Outcome<std::vector<PostRow>> ContentStore::AllPosts() {
  return SelectPosts("", {});
}

Outcome<std::optional<PostRow>> ContentStore::PostAt(std::string_view category,
                                                     std::string_view slug) {
  auto posts = SelectPosts("WHERE c.slug = ? AND p.post_name = ?",
                           {std::string(category), std::string(slug)});
  if (!posts) return posts.error();
  // If several posts shared the address, the newest would be taken, as the list is sorted that
  // way.
  if (posts.value().empty()) return std::optional<PostRow>();
  return std::optional(std::move(posts.value().front()));
}

Outcome<std::vector<AuthorRow>> ContentStore::Authors() {
  std::vector<AuthorRow> authors;
  // Sorted by id so that the order is the same on each call.
  auto run = db.Run("SELECT id, slug, name, portrait FROM authors ORDER BY id", {},
                    [&](const SqlRow& row) {
                      authors.push_back({row.Int(0), row.Text(1), row.Text(2), row.Text(3)});
                    });
  if (!run) return run.error();
  return authors;
}

}  // namespace pelko::site
