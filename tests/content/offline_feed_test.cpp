// The feed with the site down: the category's last good answer under the offline banner,
// and the pictures it showed; a refresh that succeeds replaces both.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "feed_test_scene.h"
#include "platform/net/downloads.h"
#include "platform/store/offline_cache.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using testing::FeedScene;

// No route below serves /none.png, so the tests tell the two answers apart by their titles, which
// have none in common.
constexpr const char* kTwoPosts = R"([
  {"ID":1,"post_author":"Ana","post_content":"Uno","post_title":"Primero",
   "featured_image_thumbnail":"/none.png"},
  {"ID":2,"post_author":"Luis","post_content":"Dos","post_title":"Segundo",
   "featured_image_thumbnail":"/none.png"}])";
constexpr const char* kOneNewPost = R"([
  {"ID":3,"post_author":"Eva","post_content":"Tres","post_title":"Nuevo",
   "featured_image_thumbnail":"/none.png"}])";

// Member order matters: the server's handlers read down and renewed through this, so both flags
// are built before the server and destroyed after it, and feed needs the engine and the server's
// address. The destructor body turns the cache off while temp, which holds its folder, still
// exists.
class OfflineFeedTest : public ::testing::Test {
 protected:
  OfflineFeedTest() {
    OfflineCache::Enable(temp.path() / "offline", kMegabyte);
    feed.controller->offlineBanner = &banner;
    banner.SetActive(false);
  }
  ~OfflineFeedTest() override { OfflineCache::Disable(); }

  [[nodiscard]] std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (WPPostPreviewListItem* item : feed.Items()) titles.push_back(item->titleText->GetText());
    return titles;
  }

  // Loads the category, answering "no" to the runner's retry question if it asks.
  void Load() {
    // The wait counts on ShowPosts leaving the state at Loading; otherwise a second call would
    // still see the Success of the load before. A timeout fails the ASSERT, which returns from
    // Load only, so the calling test goes on.
    feed.controller->ShowPosts("noticias");
    ASSERT_TRUE(feed.RunUntil([&] {
      // BoxAsks limits the No to question boxes, so a plain notice stays open for the test to
      // find.
      if (feed.services->BoxOpen() && feed.services->BoxAsks()) feed.services->box->NoButton();
      return feed.controller->currentState != WPPostsLoadingState::Loading;
    }));
  }

  testing::TempFolder temp;
  // Atomic because the test writes it while the server's handlers read it on other threads.
  std::atomic<bool> down{false};
  std::atomic<bool> renewed{false};
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Get(R"(/wp-json/PelkoRestApi/v1/posts/(\w+))", [this](const auto&, auto& res) {
      if (down) {
        res.status = 503;
        return;
      }
      res.set_content(renewed ? kOneNewPost : kTwoPosts, "application/json");
    });
    s.Get("/picture.png", [this](const auto&, auto& res) {
      if (down) {
        res.status = 503;
        return;
      }
      res.set_content("picture bytes", "image/png");
    });
  }};
  Engine engine;
  FeedScene feed{engine, server.Url("")};
  GameObject& banner = GameObject::Create("Offline", &feed.controller->gameObject());
};

TEST_F(OfflineFeedTest, TheSiteDownShowsTheKeptPostsUnderTheBannerAndARefreshReplacesThem) {
  Load();
  ASSERT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  EXPECT_FALSE(banner.activeSelf());

  down = true;
  Load();
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Primero", "Segundo"}));
  EXPECT_TRUE(banner.activeSelf());
  EXPECT_FALSE(feed.services->BoxOpen()) << "no connection alert over the kept posts";

  down = false;
  renewed = true;
  Load();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Nuevo"});
  EXPECT_FALSE(banner.activeSelf());
  // The fresh answer is now the kept one.
  down = true;
  // renewed is still true but the server answers 503, so Nuevo can only come from the cache; had
  // the refresh not replaced the kept answer, Primero and Segundo would return.
  Load();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Nuevo"});
  EXPECT_TRUE(banner.activeSelf());
}

TEST_F(OfflineFeedTest, TheKeptPostsComeAtOnceWithNoRetryQuestionBeforeThem) {
  Load();
  down = true;
  bool asked = false;
  // Calls ShowPosts directly because Load would answer a question and leave no trace of it.
  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntil([&] {
    // Latches, so a box seen at one check still counts if it has closed by the last.
    asked = asked || feed.services->BoxOpen();
    return feed.controller->currentState != WPPostsLoadingState::Loading;
  }));
  EXPECT_FALSE(asked) << "no pop-up, no retry question before the kept posts";
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Primero", "Segundo"}));
  EXPECT_TRUE(banner.activeSelf());
  // The shared retries were not spent on it: a later request still gets all of them.
  EXPECT_EQ(feed.service->currentReTryingServiceCount, 0);
}

TEST_F(OfflineFeedTest, WithNothingKeptTheFailureIsShownAsBefore) {
  bool asked = false;
  down = true;
  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntil([&] {
    if (feed.services->BoxOpen() && feed.services->BoxAsks()) {
      asked = true;
      feed.services->box->NoButton();
    }
    return feed.controller->currentState != WPPostsLoadingState::Loading;
  }));
  EXPECT_TRUE(asked) << "the runner's retry question, as for any request";
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Fail);
  EXPECT_FALSE(banner.activeSelf());
  EXPECT_TRUE(feed.services->BoxOpen());
  EXPECT_EQ(feed.services->BoxTitle(), "Network");
}

TEST_F(OfflineFeedTest, APictureSeenOnceStillComesWhenTheSiteIsDown) {
  auto fetch = [&] {
    std::optional<DownloadResult> result;
    // The handle is held until the wait is over, while the callback fills the local result. If no
    // answer comes, the wait fails and a default result is returned instead of reading an empty
    // optional.
    DownloadHandle handle = Downloads::Of(engine).Start(
        server.Url("/picture.png"), [&](const DownloadResult& answer) { result = answer; });
    EXPECT_TRUE(feed.RunUntil([&] { return result.has_value(); }));
    return result.value_or(DownloadResult{});
  };
  EXPECT_TRUE(fetch().ok());
  down = true;
  const DownloadResult offline = fetch();
  ASSERT_TRUE(offline.ok()) << offline.error;
  EXPECT_EQ(std::string(offline.bytes.begin(), offline.bytes.end()), "picture bytes");
  // down is still true, so the next fetch has neither the site nor the kept copy. The fixture's
  // destructor calls Disable a second time afterwards.
  OfflineCache::Disable();
  EXPECT_FALSE(fetch().ok()) << "without the cache the failure comes through";
}

}  // namespace
}  // namespace pelko
