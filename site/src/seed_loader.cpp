/*
 * Loads seed.json in two phases. First the file is parsed and its lists become typed records, with
 * nothing written yet; then one transaction adds categories, authors and posts, in that order
 * because a post row refers to the other two. Each post's HTML, dates and image paths are checked
 * just before its own insert, so an error can still turn up after earlier rows were added.
 */
#include "seed_loader.h"

#include <boost/describe.hpp>
#include <fstream>
#include <sstream>

#include "content_routes.h"
#include "json_records.h"
#include "site_time.h"

namespace pelko::site {

struct SeedCategory {
  std::string slug;
  std::string name;
};
BOOST_DESCRIBE_STRUCT(SeedCategory, (), (slug, name))

struct SeedAuthor {
  std::int32_t id = 0;
  std::string slug;
  std::string name;
  std::string portrait;
};
BOOST_DESCRIBE_STRUCT(SeedAuthor, (), (id, slug, name, portrait))

struct SeedPost {
  std::int32_t id = 0;
  // Category and author are slugs, not ids, and should name entries of the seed's other two lists:
  // a post with author "lucia" belongs to the author entry with that slug.
  std::string category;
  std::string author;
  std::string slug;
  std::string title;
  std::string date;
  std::string modified;
  std::string thumbnail;
  std::vector<std::string> gallery;
  // Relative to the seed folder itself, while image paths are relative to its images folder.
  std::string content_file;
  std::string image;  // optional: the featured image at full size
};
BOOST_DESCRIBE_STRUCT(SeedPost, (),
                      (id, category, author, slug, title, date, modified, thumbnail, gallery,
                       content_file, image))

namespace {

SiteError SeedError(const std::filesystem::path& file, const std::string& message) {
  return InternalError("seed " + file.string() + ": " + message);
}

// Binary mode keeps the bytes as they are stored. An empty file gives empty text, not an error,
// because only the opening is checked.
Outcome<std::string> ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return SeedError(file, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads one named list of the seed. The key must be there even when there is nothing to list: an
// empty array gives an empty vector, a missing key an error. The first bad entry ends the read, so
// a partial list is not returned.
template <typename T>
Outcome<std::vector<T>> ReadList(const boost::json::object& root, const char* key,
                                 const std::filesystem::path& file) {
  std::vector<T> out;
  const auto* list = root.if_contains(key);
  if (!list || !list->is_array()) return SeedError(file, std::string(key) + " must be a list");
  for (const auto& item : list->get_array()) {
    auto record = ReadRecord<T>(item, key);
    if (!record) return SeedError(file, record.error().message);
    out.push_back(std::move(record.value()));
  }
  return out;
}

Outcome<PostRow> ToPost(const std::filesystem::path& dir, const SeedPost& seed,
                        long offsetSeconds) {
  const auto file = dir / "seed.json";
  auto contentPath = PathInside(dir, seed.content_file);
  if (!contentPath) return SeedError(file, "post " + seed.slug + ": bad content_file");
  auto html = ReadText(*contentPath);
  if (!html) return html.error();
  // An empty modified date falls back to the publication date, so the row has both.
  const std::string modified = seed.modified.empty() ? seed.date : seed.modified;
  // Local time is GMT plus the offset, so the offset is subtracted: at -3 hours it is -10800
  // seconds, and 10:15:00 local becomes 13:15:00 GMT.
  auto dateGmt = ShiftDateText(seed.date, -offsetSeconds);
  auto modifiedGmt = ShiftDateText(modified, -offsetSeconds);
  if (!dateGmt || !modifiedGmt) return SeedError(file, "post " + seed.slug + ": bad date");
  for (const auto& image : seed.gallery) {
    if (!PathInside(dir / "images", image))
      return SeedError(file, "post " + seed.slug + ": bad gallery image " + image);
  }
  if (!PathInside(dir / "images", seed.thumbnail))
    return SeedError(file, "post " + seed.slug + ": bad thumbnail");
  // The full-size image is optional, so an empty one skips the path check that the thumbnail and
  // gallery entries go through.
  if (!seed.image.empty() && !PathInside(dir / "images", seed.image))
    return SeedError(file, "post " + seed.slug + ": bad image");
  return PostRow{seed.id,        seed.category, seed.author, seed.slug, seed.title,
                 html.value(),   seed.date,     *dateGmt,    modified,  *modifiedGmt,
                 seed.thumbnail, seed.gallery,  seed.image};
}

}  // namespace

Outcome<Done> LoadSeed(const std::filesystem::path& dir, Database& db, ContentStore& content) {
  // Asked before the seed is opened, so a site that already has content starts even when seed.json
  // is gone or broken.
  auto has = content.HasContent();
  if (!has) return has.error();
  if (has.value()) return Done{};

  const auto file = dir / "seed.json";
  auto text = ReadText(file);
  if (!text) return text.error();
  // With an error code, parse reports bad JSON here instead of throwing. The is_object test then
  // turns away valid JSON of another kind, such as a bare list.
  boost::system::error_code ec;
  auto parsed = boost::json::parse(text.value(), ec);
  if (ec || !parsed.is_object()) return SeedError(file, "is not a JSON object");
  const auto& root = parsed.get_object();

  // Stays 0 when the seed gives no whole number of hours, and local dates and GMT dates are then
  // the same.
  long offsetSeconds = 0;
  if (const auto* offset = root.if_contains("timezone_offset_hours"); offset && offset->is_int64())
    offsetSeconds = static_cast<long>(offset->get_int64() * 3600);
  auto categories = ReadList<SeedCategory>(root, "categories", file);
  if (!categories) return categories.error();
  auto authors = ReadList<SeedAuthor>(root, "authors", file);
  if (!authors) return authors.error();
  auto posts = ReadList<SeedPost>(root, "posts", file);
  if (!posts) return posts.error();

  // The return type is spelled out because the body returns a SiteError, a Done and an Outcome,
  // which the compiler could not deduce as one type.
  return db.InTransaction([&]() -> Outcome<Done> {
    for (const auto& category : categories.value()) {
      auto added = content.AddCategory(category.slug, category.name);
      if (!added) return added;
    }
    for (const auto& author : authors.value()) {
      if (!PathInside(dir / "images", author.portrait))
        return SeedError(file, "author " + author.slug + ": bad portrait");
      auto added = content.AddAuthor({author.id, author.slug, author.name, author.portrait});
      if (!added) return added;
    }
    for (const auto& seed : posts.value()) {
      auto post = ToPost(dir, seed, offsetSeconds);
      if (!post) return post.error();
      auto added = content.AddPost(post.value());
      if (!added) return added;
    }
    return Done{};
  });
}

}  // namespace pelko::site
