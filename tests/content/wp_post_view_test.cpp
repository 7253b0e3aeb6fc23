/*
 * Opens posts in the detail view through a feed scene whose list is filled by hand, then reads
 * back what the view shows: texts, gallery slides, scroll position, shared link and navigation
 * section. ShowPostView takes an index into that list and does nothing while the view is already
 * active, so tests hide the view before opening another post. Gallery pictures come from a local
 * HTTP server, which means slides exist some frames before their textures do.
 */
#include "content/wp_post_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "feed_test_scene.h"
#include "platform/native/share_sheet.h"
#include "platform/net/downloads.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/widget_test_support.h"
#include "shell/navigate_sections_manager.h"
#include "support/album_files.h"
#include "support/http_test_server.h"
#include "support/running_platform.h"

namespace pelko {
namespace {

using testing::FeedScene;

// The content is already in the cleaned form, because these posts go straight into the
// controller's list without a load; the view has to show it unchanged.
PostsServiceData Post(std::string title, std::vector<std::string> gallery, std::string link) {
  PostsServiceData post;
  post.post_title = std::move(title);
  post.post_content = "<b>ya limpio</b>";
  post.gallery_in_post = std::move(gallery);
  post.post_link = std::move(link);
  return post;
}

// The detail view of a feed whose site serves three gallery pictures of widths 5, 6 and 7.
class WPPostViewTest : public ::testing::Test {
 protected:
  WPPostViewTest() {
    testing::RunAs(RuntimePlatform::LinuxPlayer);
    GameObject& canvas = testing::MakeCanvas();
    GameObject& area = testing::MakeImageRect("Scroll", canvas, {0, 0, 400, 600});
    auto& scroll = area.AddComponent<ScrollRect>();
    scroll.viewport = &testing::RectOf(area);
    GameObject& content = GameObject::Create("Content", &area);
    auto& rect = content.AddComponent<RectTransform>();
    // Both y anchors and the pivot sit at the top edge, so the content hangs down from there. Its
    // 1500 height against an area of 600 leaves 900 to scroll; without that travel the scroll
    // checks would prove nothing.
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {400, 1500};
    scroll.content = &rect;
    feed.view->scrollViewContent = &scroll;
    // Index 0 has a gallery and index 1 has none; the tests pass these positions to ShowPostView.
    feed.controller->postsList.rootObject = {
        Post("Con galería", {server.Url("/g0.jpg"), server.Url("/g1.jpg"), server.Url("/g2.jpg")},
             "https://libros.example/con-galeria"),
        Post("Sin galería", {}, "https://libros.example/sin")};
    engine.StepFrames(1);
  }
  ScrollRect& Scroll() { return *feed.view->scrollViewContent.Get(); }
  // Call this only once the slides exist: all_of is true for an empty list, so it would succeed at
  // once. The wait of one millisecond in each check gives the downloads real time while the frames
  // run.
  bool GalleryLoaded() {
    return feed.RunUntil([&] {
      Downloads::Of(Engine::Current()).client().Wait(std::chrono::milliseconds(1));
      const auto& images = feed.gallery->imagesForShow;
      return std::all_of(images.begin(), images.end(),
                         [](const ImageFile& image) { return image.textureLoaded; });
    });
  }

  // Declared before the engine and the feed, which needs its address, and so destroyed after both.
  // Each handler keeps its own copy of the picture, as the loop's local is gone by the time a
  // request arrives.
  testing::HttpTestServer server{[](httplib::Server& s) {
    for (int i = 0; i < 3; ++i) {
      const std::vector<std::uint8_t> jpeg = testing::JpegOf(5 + i, 4);
      s.Get("/g" + std::to_string(i) + ".jpg", [jpeg](const auto&, httplib::Response& response) {
        response.set_content(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
      });
    }
  }};
  Engine engine;
  FeedScene feed{engine, server.Url("")};
  ShareSheet::Recorder sheet;
};

TEST_F(WPPostViewTest, GalleryBecomesNumberedSlidesFilledFromTheirAddressesAtTheViewsSize) {
  feed.controller->ShowPostView(0);
  engine.StepFrames(1);
  ASSERT_TRUE(feed.view->gameObject().activeSelf());
  EXPECT_EQ(feed.view->titleText->GetText(), "Con galería");
  EXPECT_EQ(feed.view->contentText->GetText(), "<b>ya limpio</b>");
  EXPECT_TRUE(feed.gallery->gameObject().activeSelf());

  const std::vector<ImageFile>& images = feed.gallery->imagesForShow;
  // Fatal on a wrong count, since the loops below index up to 2.
  ASSERT_EQ(images.size(), 3u);
  ASSERT_EQ(feed.gallery->dataContainer->gameObject().ChildCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ImageFile& image = images[static_cast<std::size_t>(i)];
    EXPECT_EQ(image.id, i);
    EXPECT_EQ(image.path, server.Url("/g" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(image.name, "GalleryImage: " + std::to_string(i));
    EXPECT_TRUE(image.title.empty());
    ASSERT_TRUE(image.gameObject);
    EXPECT_EQ(image.gameObject->name(), image.name);
    const auto* slide = image.gameObject->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(slide->size().x, 360) << "one slide fills the gallery's view";
    EXPECT_FLOAT_EQ(slide->size().y, 240);
  }

  ASSERT_TRUE(GalleryLoaded());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* picture = images[static_cast<std::size_t>(i)].gameObject->GetComponent<RawImage>();
    ASSERT_TRUE(picture->texture);
    // The differing widths tie each texture to its slide: slide 2 must hold the picture of width
    // 7, whatever order the downloads finished in.
    EXPECT_EQ(picture->texture->width(), 5 + i);
  }
}

TEST_F(WPPostViewTest, ShareInvitesToTheShownPostAndEveryPostScrollsBackToTheTop) {
  // Starting from 0 on both axes makes the later value of 1 proof that opening the post moved the
  // scroll.
  Scroll().SetNormalizedPosition({0, 0});
  feed.controller->ShowPostView(0);
  engine.StepFrames(1);
  EXPECT_NEAR(Scroll().verticalNormalizedPosition(), 1, 1e-4f);
  EXPECT_NEAR(Scroll().horizontalNormalizedPosition(), 1, 1e-4f);
  ASSERT_TRUE(feed.share->gameObject().activeSelf());
  feed.share->thisButton->Press();
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].text,
            "Te invito a que leas esta noticia https://libros.example/con-galeria");
  EXPECT_EQ(sheet.shared[0].filePath, "");

  feed.controller->ShowPostView(1);  // the view is showing: ignored
  engine.StepFrames(1);
  EXPECT_EQ(feed.view->titleText->GetText(), "Con galería");

  // An active view ignores ShowPostView, so it is hidden before the second post is opened.
  feed.view->gameObject().SetActive(false);
  Scroll().SetNormalizedPosition({0, 0});
  feed.controller->ShowPostView(1);
  engine.StepFrames(1);
  EXPECT_EQ(feed.view->titleText->GetText(), "Sin galería");
  EXPECT_FALSE(feed.gallery->gameObject().activeSelf()) << "no gallery, no slideshow";
  EXPECT_EQ(feed.gallery->imagesForShow.size(), 3u) << "the hidden slideshow is left alone";
  EXPECT_EQ(feed.view->galleryUrls.size(), 3u) << "kept from the last post with a gallery";
  EXPECT_NEAR(Scroll().verticalNormalizedPosition(), 1, 1e-4f);
  // The shared link follows the post now shown, even though the gallery addresses are still those
  // of the earlier post.
  feed.share->thisButton->Press();
  ASSERT_EQ(sheet.shared.size(), 2u);
  EXPECT_EQ(sheet.shared[1].text, "Te invito a que leas esta noticia https://libros.example/sin");
}

TEST_F(WPPostViewTest, ViewWithoutASectionIdOpensTheSectionThatShowsItAndASetIdWins) {
  GameObject& list = GameObject::Create("ListSection");
  auto& navigation = GameObject::Create("Navigation").AddComponent<NavigateSectionsManager>();
  // The view is the object of section 2 and section 1 has no object, so the two ways of choosing a
  // section give different numbers.
  navigation.navigationSections.resize(3);
  navigation.navigationSections[0].sectionObject = &list;
  navigation.navigationSections[2].sectionObject = &feed.view->gameObject();
  engine.StepFrames(1);
  // With -1 no id is set and the search for the section holding the view gives 2. With 1 the id is
  // used as it stands, although the view belongs to another section.
  for (const auto& [sectionId, expected] : {std::pair{-1, 2}, std::pair{1, 1}}) {
    SCOPED_TRACE(sectionId);
    navigation.ShowSection(0, false);
    engine.RunFor(2);
    ASSERT_EQ(navigation.currentSection, 0);
    feed.view->gameObject().SetActive(false);
    feed.view->postViewSectionId = sectionId;
    feed.controller->ShowPostView(0);
    engine.RunFor(2);
    EXPECT_EQ(navigation.currentSection, expected);
  }
}

}  // namespace
}  // namespace pelko
