// The news feed against the reference site: real posts, cleaned, with their thumbnails.
#include <gtest/gtest.h>

#include "feed_test_scene.h"
#include "site/site_process.h"

namespace pelko {
namespace {

TEST(FeedAgainstTheSite, CategoryFillsTheListWithThumbnailsAndAnEmptyCategoryAlerts) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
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
  ASSERT_TRUE(feed.RunUntil(
      [&] {
        for (auto* item : items) {
          if (!item->thumbImage->texture) return false;
        }
        return true;
      },
      30));

  feed.controller->ShowPosts("concursos");
  ASSERT_TRUE(
      feed.RunUntil([&] { return feed.controller->currentState == WPPostsLoadingState::Loading; }));
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Fail);
  EXPECT_EQ(feed.services->BoxText(), "The category doesn't have posts");
  EXPECT_EQ(feed.Items().size(), items.size()) << "the old list stays";
}

}  // namespace
}  // namespace pelko
