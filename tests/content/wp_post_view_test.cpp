#include "content/wp_post_view.h"

#include <gtest/gtest.h>

#include "feed_test_scene.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::FeedScene;

PostsServiceData Post(std::string title, std::vector<std::string> gallery, std::string link) {
  PostsServiceData post;
  post.post_title = std::move(title);
  post.post_content = "<b>ya limpio</b>";
  post.gallery_in_post = std::move(gallery);
  post.post_link = std::move(link);
  return post;
}

class WPPostViewTest : public ::testing::Test {
 protected:
  WPPostViewTest() {
    GameObject& canvas = testing::MakeCanvas();
    GameObject& area = testing::MakeImageRect("Scroll", canvas, {0, 0, 400, 600});
    auto& scroll = area.AddComponent<ScrollRect>();
    scroll.viewport = &testing::RectOf(area);
    GameObject& content = GameObject::Create("Content", &area);
    auto& rect = content.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {400, 1500};
    scroll.content = &rect;
    feed.view->scrollViewContent = &scroll;
    feed.controller->postsList.rootObject = {
        Post("Con galería", {"https://x/g0.jpg", "https://x/g1.jpg", "https://x/g2.jpg"},
             "https://libros.example/con-galeria"),
        Post("Sin galería", {}, "https://libros.example/sin")};
    engine.StepFrames(1);
  }
  ScrollRect& Scroll() { return *feed.view->scrollViewContent.Get(); }

  Engine engine;
  FeedScene feed{engine, "http://127.0.0.1:9"};
};

TEST_F(WPPostViewTest, GalleryBecomesNumberedRecordsShareTextInvitesAndTheViewScrollsToTheTop) {
  Scroll().SetNormalizedPosition({0, 0});
  feed.controller->ShowPostView(0);
  engine.StepFrames(1);
  ASSERT_TRUE(feed.view->gameObject().activeSelf());
  EXPECT_EQ(feed.view->titleText->GetText(), "Con galería");
  EXPECT_EQ(feed.view->contentText->GetText(), "<b>ya limpio</b>");

  ASSERT_EQ(feed.gallery->calls, 1);
  ASSERT_EQ(feed.gallery->received.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ImageFile& image = feed.gallery->received[static_cast<std::size_t>(i)];
    EXPECT_EQ(image.id, i);
    EXPECT_EQ(image.path, "https://x/g" + std::to_string(i) + ".jpg");
    EXPECT_EQ(image.name, "GalleryImage: " + std::to_string(i));
    EXPECT_TRUE(image.title.empty());
  }
  EXPECT_TRUE(feed.gallery->resizeFromParent);
  EXPECT_TRUE(feed.gallery->loadFromPath);
  EXPECT_TRUE(feed.gallery->gameObject().activeSelf());
  EXPECT_EQ(feed.share->shareText,
            "Te invito a que leas esta noticia https://libros.example/con-galeria");
  EXPECT_NEAR(Scroll().verticalNormalizedPosition(), 1, 1e-4f);
  EXPECT_NEAR(Scroll().horizontalNormalizedPosition(), 1, 1e-4f);

  feed.controller->ShowPostView(1);  // the view is showing: ignored
  engine.StepFrames(1);
  EXPECT_EQ(feed.view->titleText->GetText(), "Con galería");

  feed.view->gameObject().SetActive(false);
  Scroll().SetNormalizedPosition({0, 0});
  feed.controller->ShowPostView(1);
  engine.StepFrames(1);
  EXPECT_EQ(feed.view->titleText->GetText(), "Sin galería");
  EXPECT_FALSE(feed.gallery->gameObject().activeSelf()) << "no gallery, no slideshow";
  EXPECT_EQ(feed.gallery->calls, 1);
  EXPECT_EQ(feed.view->galleryUrls.size(), 3u) << "kept from the last post with a gallery";
  EXPECT_EQ(feed.share->shareText, "Te invito a que leas esta noticia https://libros.example/sin");
  EXPECT_NEAR(Scroll().verticalNormalizedPosition(), 1, 1e-4f);
}

}  // namespace
}  // namespace pelko
