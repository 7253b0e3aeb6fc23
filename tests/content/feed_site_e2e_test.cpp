// The news feed against the reference site: real posts, cleaned, with their thumbnails.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/wp_slidershow_thumbnails.h"
#include "feed_test_scene.h"
#include "site/site_process.h"

namespace pelko {
namespace {

TEST(FeedAgainstTheSite, CategoryFillsTheListWithThumbnailsAndAnEmptyCategoryAlerts) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  // The expected posts come straight from the site through its own client, so the feed is compared
  // with whatever the site holds, not with a fixed list.
  auto answer = site.Client().Get("/wp-json/PelkoRestApi/v1/posts/lanzamientos");
  ASSERT_TRUE(answer);
  const auto posts = site::testing::ParseJson(answer->body);
  ASSERT_TRUE(posts.is_array());

  Engine engine;
  testing::FeedScene feed(engine, site.Url());
  feed.controller->ShowPosts("lanzamientos");
  ASSERT_TRUE(feed.RunUntilLoaded());
  ASSERT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  const auto items = feed.Items();
  ASSERT_EQ(items.size(), posts.as_array().size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->titleText->GetText(), posts.as_array()[i].at("post_title").as_string());
    EXPECT_EQ(items[i]->descriptionText->GetText().find("<p>"), std::string::npos);
  }
  // Success is reported once the list is filled, while thumbnails may still be on their way, so
  // they get a wait of their own of up to 30 seconds.
  ASSERT_TRUE(feed.RunUntil(
      [&] {
        for (auto* item : items) {
          if (!item->thumbImage->texture) return false;
        }
        return true;
      },
      30));

  feed.controller->ShowPosts("concursos");
  // The state is still Success from the first category, and RunUntilLoaded accepts Success or
  // Fail. Without first waiting for Loading it could return before the second request had begun.
  ASSERT_TRUE(
      feed.RunUntil([&] { return feed.controller->currentState == WPPostsLoadingState::Loading; }));
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Fail);
  EXPECT_EQ(feed.services->BoxText(), "The category doesn't have posts");
  EXPECT_EQ(feed.Items().size(), items.size()) << "the old list stays";
}

TEST(FeedAgainstTheSite, AuthorStripShowsEveryAuthorOfTheSiteWithTheirPortrait) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto answer = site.Client().Get("/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails");
  ASSERT_TRUE(answer);
  const auto authors = site::testing::ParseJson(answer->body);
  ASSERT_TRUE(authors.is_array());
  // Two empty lists would compare as equal, so the site must have at least one author for the test
  // to mean anything.
  ASSERT_FALSE(authors.as_array().empty());

  Engine engine;
  testing::FeedScene feed(engine, site.Url());
  GameObject& root = GameObject::Create("Authors");
  // The root stays inactive until the slideshow is assigned, because the strip starts loading as
  // soon as it starts.
  root.SetActive(false);
  OSlideshow& slideshow = testing::AddGallerySlideshow(root);
  auto& strip = root.AddComponent<WPSlidershowThumbnails>();
  strip.thisSlideshow = &slideshow;
  root.SetActive(true);  // loads on start
  ASSERT_TRUE(feed.RunUntil([&] {
    const auto& images = slideshow.imagesForShow;
    // std::all_of is true for an empty range, so the emptiness check keeps the wait from ending
    // before the authors have arrived.
    return !strip.loading() && !images.empty() &&
           std::all_of(images.begin(), images.end(),
                       [](const ImageFile& image) { return image.textureLoaded; });
  }));
  ASSERT_EQ(slideshow.imagesForShow.size(), authors.as_array().size());
  for (std::size_t i = 0; i < slideshow.imagesForShow.size(); ++i) {
    SCOPED_TRACE(i);
    const ImageFile& image = slideshow.imagesForShow[i];
    EXPECT_EQ(image.name, authors.as_array()[i].at("name").as_string());
    EXPECT_TRUE(image.texture) << "portrait " << image.path;
  }
}

}  // namespace
}  // namespace pelko
