// End-to-end tests of the feed endpoints and image serving of the reference site.
#include <gtest/gtest.h>

#include <set>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

namespace json = boost::json;

// Only the eight-byte PNG signature is compared; the rest of the image is not decoded. With 0 as
// its position, rfind can match nowhere but at the start, which makes it a prefix test.
bool IsPng(const std::string& bytes) {
  return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// The path of `url` on the site, or empty when the address is not the site's own.
std::string PathOn(const SiteProcess& site, const std::string& url) {
  return url.rfind(site.Url() + "/", 0) == 0 ? url.substr(site.Url().size()) : std::string();
}

TEST(SiteContent, CategoryPostsCarryEveryFieldAndImagesServedByTheSiteItself) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  auto answer = client.Get("/wp-json/PelkoRestApi/v1/posts/lanzamientos");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  auto posts = ParseJson(answer->body);
  ASSERT_TRUE(posts.is_array()) << answer->body;
  ASSERT_GE(posts.as_array().size(), 2u);

  // The dates are compared as text, which follows time only because they are written year first.
  // "9999" sorts after any present-day date, so the first post passes.
  std::string previousDate = "9999";
  bool sawGallery = false;
  for (const auto& item : posts.as_array()) {
    const auto& post = item.as_object();
    EXPECT_TRUE(post.at("ID").is_int64());
    for (const char* key :
         {"post_author", "post_date", "post_date_gmt", "post_content", "post_title",
          "post_modified", "post_modified_gmt", "featured_image_thumbnail", "post_link"}) {
      // An assertion, not an expectation: the lines below read these fields with at() and
      // as_string(), so the test must end here if one is absent or of another type.
      ASSERT_TRUE(post.contains(key) && post.at(key).is_string()) << key;
      EXPECT_FALSE(post.at(key).as_string().empty()) << key;
    }
    std::string date(post.at("post_date").as_string());
    // Equal dates are allowed, so two posts from the same second do not fail the order check.
    EXPECT_LE(date, previousDate) << "newest first";
    previousDate = date;
    EXPECT_NE(post.at("post_date"), post.at("post_date_gmt")) << "the local date is not UTC";

    auto page = client.Get(PathOn(site, std::string(post.at("post_link").as_string())).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << post.at("post_link");
    EXPECT_NE(page->body.find(std::string(post.at("post_title").as_string())), std::string::npos);

    // The thumbnail and the gallery images go into one list and so pass the same checks: an
    // address on this site, status 200, PNG type and PNG bytes.
    std::vector<std::string> images{std::string(post.at("featured_image_thumbnail").as_string())};
    for (const auto& url : post.at("gallery_in_post").as_array()) {
      images.emplace_back(url.as_string());
      sawGallery = true;
    }
    for (const auto& url : images) {
      std::string path = PathOn(site, url);
      ASSERT_FALSE(path.empty()) << url;
      auto image = client.Get(path.c_str());
      ASSERT_TRUE(image) << url;
      EXPECT_EQ(image->status, 200) << url;
      EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
      EXPECT_TRUE(IsPng(image->body)) << url;
    }
  }
  // The loop over the images passes just as well when every gallery is empty, so this makes sure
  // that at least one gallery address was really fetched.
  EXPECT_TRUE(sawGallery) << "the seed has a post with a gallery among its releases";
}

TEST(SiteContent, AllListsEveryCategoryAndAnEmptyCategoryAnswersFalse) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // Sets ignore order and repeats, so a post filed under two categories counts once. Comparing
  // them for equality catches both a post missing from All and one that no category lists.
  std::set<std::int64_t> fromCategories;
  for (const char* slug : {"noticias", "lanzamientos", "eventos", "talleres"}) {
    auto answer = client.Get((std::string("/wp-json/PelkoRestApi/v1/posts/") + slug).c_str());
    ASSERT_TRUE(answer);
    auto posts = ParseJson(answer->body);
    ASSERT_TRUE(posts.is_array()) << slug;
    for (const auto& post : posts.as_array()) fromCategories.insert(post.at("ID").as_int64());
  }
  auto all = client.Get("/wp-json/PelkoRestApi/v1/posts/All");
  ASSERT_TRUE(all);
  std::set<std::int64_t> fromAll;
  // The parsed value needs a name: as_array() returns a reference into it, and a temporary could
  // be destroyed before the loop reads its first element.
  const auto allPosts = ParseJson(all->body);
  for (const auto& post : allPosts.as_array()) fromAll.insert(post.at("ID").as_int64());
  EXPECT_EQ(fromAll, fromCategories);

  auto empty = client.Get("/wp-json/PelkoRestApi/v1/posts/concursos");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 200);
  // A known category without posts answers 200 with the bare word false, not an empty array, while
  // an unknown slug below gets a 404 with an error code.
  EXPECT_EQ(empty->body, "false");

  auto unknown = client.Get("/wp-json/PelkoRestApi/v1/posts/no-existe");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_EQ(ParseJson(unknown->body).at("code"), "pelko_unknown_category");
}

TEST(SiteContent, SeedPostsAreStoredTheWayWordPressAndPageBuildersWriteThem) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  auto all = client.Get("/wp-json/PelkoRestApi/v1/posts/All");
  ASSERT_TRUE(all);
  // The contents of all posts are joined, so each marker has to occur in some post, not in every
  // one.
  std::string contents;
  const auto posts = ParseJson(all->body);
  for (const auto& post : posts.as_array())
    contents += std::string(post.at("post_content").as_string()) + "\n";
  for (const char* marker :
       {"<!-- wp:paragraph -->", "<!-- /wp:paragraph -->", "<!-- wp:divi/placeholder -->",
        "<!-- divi:paragraph -->", "[et_pb_section]", "[et_pb_column type=\"4_4\"]", "[et_pb_text]",
        "<div class=\"detail-description\">", "<strong class=\"detail-summary\">",
        "[gallery ids=\"", "&nbsp;", "<br />", "<br/>", "&gt;", "\n<a href=", "<p>", "<li>"}) {
    EXPECT_NE(contents.find(marker), std::string::npos) << marker;
  }
}

TEST(SiteContent, AuthorsCarryPortraitsAndASiteWithoutContentAnswersFalse) {
  {
    // The inner scope ends the seeded site, through its destructor, before the bare one starts.
    SiteProcess site;
    ASSERT_TRUE(site.Started()) << site.Log();
    auto client = site.Client();
    auto answer = client.Get("/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails");
    ASSERT_TRUE(answer);
    auto authors = ParseJson(answer->body);
    ASSERT_TRUE(authors.is_array()) << answer->body;
    ASSERT_FALSE(authors.as_array().empty());
    for (const auto& author : authors.as_array()) {
      // The exact count makes the test fail when the endpoint gains a field, not only when it
      // loses one.
      EXPECT_EQ(author.as_object().size(), 3u);
      EXPECT_TRUE(author.at("id").is_int64());
      EXPECT_FALSE(author.at("name").as_string().empty());
      auto portrait = client.Get(PathOn(site, std::string(author.at("image").as_string())).c_str());
      ASSERT_TRUE(portrait);
      EXPECT_TRUE(IsPng(portrait->body));
    }
  }
  // No settings of its own, so the constructor falls back to TestSettings(); false leaves out the
  // --seed argument, and the site starts without content.
  SiteProcess bare(SiteOptions{std::nullopt, false, {}});
  ASSERT_TRUE(bare.Started()) << bare.Log();
  auto client = bare.Client();
  EXPECT_EQ(client.Get("/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails")->body, "false");
  EXPECT_EQ(client.Get("/wp-json/PelkoRestApi/v1/posts/All")->body, "false");
}

TEST(SiteContent, ImagePathsCannotLeaveTheSeedFolder) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  // The paths climb with plain dots, with encoded dots (%2e) and with encoded slashes (%2f), or
  // name a folder, an absolute path after a doubled slash, or an image that does not exist. All
  // must look the same to the client: a 404.
  for (const char* path :
       {"/wp-content/uploads/../seed.json", "/wp-content/uploads/%2e%2e/seed.json",
        "/wp-content/uploads/..%2f..%2fdemo-settings.toml", "/wp-content/uploads/autores/",
        "/wp-content/uploads//etc/passwd", "/wp-content/uploads/autores/no-existe.png",
        "/wp-content/pelko-uploads/..%2fsite.db"}) {
    auto answer = client.Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
    EXPECT_FALSE(IsPng(answer->body));
    // The status alone would not show a body that carries file contents, so the test also looks
    // for a key that settings files contain.
    EXPECT_EQ(answer->body.find("jwt_secret"), std::string::npos);
  }
}

}  // namespace
}  // namespace pelko::site::testing
