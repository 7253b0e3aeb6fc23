/*
 * Serves posts, authors, post pages and image files over HTTP. The route functions at the end bind
 * URL patterns to the handlers above them; a handler asks the content store, turns a store error
 * into an error answer, and otherwise writes JSON or HTML with image paths and site marks made
 * into full addresses. Image requests skip the store and go through a path check that keeps them
 * inside one folder. The routes hold a reference to the site context, so it must outlive the
 * server.
 */
#include "content_routes.h"

#include <fstream>
#include <sstream>

#include "http_answers.h"
#include "records.h"

namespace pelko::site {

namespace {

// The seed's posts name the site's own pages and pictures as "{{site_url}}/...", since the
// site's address is known only once it listens; they go out absolute, as WordPress stores them.
std::string WithSiteUrl(const SiteContext& site, std::string content) {
  static constexpr std::string_view kMark = "{{site_url}}";
  // The search resumes after the inserted address, so the loop ends even if that address itself
  // contained the mark.
  for (std::size_t at = content.find(kMark); at != std::string::npos;
       at = content.find(kMark, at + site.baseUrl.size())) {
    content.replace(at, kMark.size(), site.baseUrl);
  }
  return content;
}

PostsServiceData ToServiceData(const SiteContext& site, const PostRow& post) {
  PostsServiceData d;
  d.ID = static_cast<std::int32_t>(post.id);
  d.post_author = post.author;
  d.post_date = post.date;
  d.post_date_gmt = post.dateGmt;
  d.post_content = WithSiteUrl(site, post.content);
  d.post_title = post.title;
  d.post_modified = post.modified;
  d.post_modified_gmt = post.modifiedGmt;
  d.featured_image_thumbnail = site.SeedImageUrl(post.thumbnail);
  for (const auto& image : post.gallery) d.gallery_in_post.push_back(site.SeedImageUrl(image));
  // This shape must keep matching the pattern in AddPermalinkRoutes, which splits it back into
  // category and slug for PostPage.
  d.post_link = site.baseUrl + "/" + post.category + "/" + post.slug + "/";
  d.featured_image = site.SeedImageUrl(post.image);
  return d;
}

void Posts(SiteContext& site, const std::string& slug, httplib::Response& res) {
  std::vector<PostRow> posts;
  // Just these two spellings mean the whole feed; "ALL" would be looked up as a category slug.
  if (slug == "All" || slug == "all") {
    auto all = site.content.AllPosts();
    if (!all) return AnswerError(res, all.error());
    posts = std::move(all.value());
  } else {
    auto inCategory = site.content.PostsInCategory(slug);
    if (!inCategory) return AnswerError(res, inCategory.error());
    // The result has two layers: the outer one fails on a database error, the inner one is empty
    // when the category does not exist. A category without posts passes both and is answered
    // below.
    if (!inCategory.value())
      return AnswerError(res,
                         {404, "pelko_unknown_category", "There is no category " + slug + "."});
    posts = std::move(*inCategory.value());
  }
  // An empty feed is sent as JSON false, not as an empty array, which is the form the endpoint
  // promises.
  if (posts.empty()) return AnswerJson(res, 200, false);
  boost::json::array out;
  for (const auto& post : posts) out.push_back(WriteRecord(ToServiceData(site, post)));
  AnswerJson(res, 200, out);
}

void Authors(SiteContext& site, httplib::Response& res) {
  auto authors = site.content.Authors();
  if (!authors) return AnswerError(res, authors.error());
  if (authors.value().empty()) return AnswerJson(res, 200, false);
  boost::json::array out;
  for (const auto& author : authors.value()) {
    out.push_back(WriteRecord(WPSlidershowThumbnailsStructure{
        static_cast<std::int32_t>(author.id), author.name, site.SeedImageUrl(author.portrait)}));
  }
  AnswerJson(res, 200, out);
}

// The post's own HTML is the site's content and goes out as stored; only the texts around
// it are escaped.
void PostPage(SiteContext& site, const std::string& category, const std::string& slug,
              httplib::Response& res) {
  auto post = site.content.PostAt(category, slug);
  if (!post) return AnswerError(res, post.error());
  // A lookup that worked but found no post gives 404, apart from the store's own errors above.
  if (!post.value()) return AnswerError(res, {404, "pelko_no_post", "There is no such post."});
  const PostRow& p = *post.value();
  std::string html = "<!doctype html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>" +
                     EscapeHtml(p.title) + "</title></head><body><article><h1>" +
                     EscapeHtml(p.title) + "</h1><p>" + EscapeHtml(p.author) + " &middot; " +
                     EscapeHtml(p.date) + "</p><img src=\"" +
                     EscapeHtml(site.SeedImageUrl(p.thumbnail)) + "\" alt=\"\">\n" +
                     WithSiteUrl(site, p.content) + "\n</article></body></html>\n";
  res.status = 200;
  res.set_content(html, "text/html; charset=UTF-8");
}

// The comparison is case-sensitive, so "foto.PNG" has no type here and ends as a 404.
const char* ImageType(const std::filesystem::path& file) {
  auto ext = file.extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  return nullptr;
}

}  // namespace

std::optional<std::filesystem::path> PathInside(const std::filesystem::path& base,
                                                std::string_view relative) {
  // An empty base is refused too, so an unset folder serves nothing instead of resolving against
  // the working directory.
  if (base.empty() || relative.empty() || relative.size() > 512) return std::nullopt;
  std::filesystem::path rel(relative);
  if (rel.is_absolute()) return std::nullopt;
  // The names are checked before the file system is consulted. "2020/foto.jpg" passes;
  // "2020/../foto.jpg" and "2020/.foto.jpg" do not, and a trailing slash fails because it yields
  // an empty last component.
  for (const auto& part : rel) {
    const auto text = part.string();
    if (text.empty() || text == "." || text == ".." || text.find('\\') != std::string::npos ||
        text.front() == '.')
      return std::nullopt;
  }
  std::error_code ec;
  // Both paths are resolved through symbolic links, so the comparison below sees where a link
  // really leads. The weak form accepts a missing tail, which is why a returned path need not
  // exist.
  auto root = std::filesystem::weakly_canonical(base, ec);
  if (ec) return std::nullopt;
  auto full = std::filesystem::weakly_canonical(root / rel, ec);
  if (ec) return std::nullopt;
  // Compares whole components, not characters: with root /srv/img, the path /srv/img-old/a.png
  // differs at the second name, although its text starts with the root's. The path is inside when
  // the root's components run out first.
  auto [rootEnd, fullIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (rootEnd != root.end()) return std::nullopt;
  return full;
}

void AnswerImageFile(const std::filesystem::path& base, std::string_view relative,
                     httplib::Response& res) {
  auto file = PathInside(base, relative);
  // The type comes from the resolved path, so for a link the target's extension decides.
  const char* type = file ? ImageType(*file) : nullptr;
  std::error_code ec;
  // A refused path leaves the type null, and the short circuit then keeps the empty optional from
  // being dereferenced. The error-code overload makes a failed check read as "not a file" instead
  // of throwing.
  if (!type || !std::filesystem::is_regular_file(*file, ec)) {
    return AnswerError(res, {404, "pelko_no_image", "There is no such image."});
  }
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream bytes;
  // The whole file is held in memory before it is sent.
  bytes << in.rdbuf();
  res.status = 200;
  res.set_header("Cache-Control", "public, max-age=3600");
  res.set_content(bytes.str(), type);
}

void AddContentRoutes(httplib::Server& server, SiteContext& site) {
  using httplib::Request;
  using httplib::Response;
  server.Get(
      R"(/wp-json/PelkoRestApi/v1/posts/([^/]+))",
      [&site](const Request& req, Response& res) { Posts(site, req.matches[1].str(), res); });
  server.Get("/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails",
             [&site](const Request&, Response& res) { Authors(site, res); });
  // This pattern lets the path contain slashes, so seed images may sit in subfolders; the uploads
  // pattern below takes a single name.
  server.Get(R"(/wp-content/uploads/(.+))", [&site](const Request& req, Response& res) {
    AnswerImageFile(site.imagesDir, req.matches[1].str(), res);
  });
  server.Get(R"(/wp-content/pelko-uploads/([^/]+))", [&site](const Request& req, Response& res) {
    AnswerImageFile(site.uploadsDir, req.matches[1].str(), res);
  });
}

void AddPermalinkRoutes(httplib::Server& server, SiteContext& site) {
  // httplib tries handlers in the order they were added, so this pattern would take two-part
  // addresses from routes added after it. Upper-case letters and underscores do not match; the
  // final slash is optional.
  server.Get(R"(/([a-z0-9-]+)/([a-z0-9-]+)/?)",
             [&site](const httplib::Request& req, httplib::Response& res) {
               PostPage(site, req.matches[1].str(), req.matches[2].str(), res);
             });
}

}  // namespace pelko::site
