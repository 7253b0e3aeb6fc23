// The news feed's own scene against the reference site: in process, driven with the mouse
// where the tours cannot look (the rebuilt list, the shared text), and through the built
// program with its two tours, as the demo plays them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/parental_protection_manager.h"
#include "app/component_registration.h"
#include "app_scene_driver.h"
#include "content/o_slideshow.h"
#include "content/wp_post_preview_list_item.h"
#include "content/wp_posts_controller.h"
#include "pelko_program.h"
#include "platform/engine/scene_loader.h"
#include "platform/native/share_sheet.h"
#include "platform/store/settings.h"
#include "platform/widgets/widget_test_support.h"
#include "site/site_process.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

constexpr const char* kFeed = "Canvas/Body/Noticias";
constexpr const char* kList = "Canvas/Body/Noticias/Scroll/Viewport/List";
constexpr const char* kPost = "Canvas/Body/Noticia";

// The site runs, and the settings name it, before the scene wakes (a base before the driver).
struct RunningSite {
  RunningSite() {
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("site.base_url", site.Url());
    settings.Set("network.ping_host", "127.0.0.1");
    Settings::SetCurrent(std::move(settings));
  }
  site::testing::SiteProcess site;
};

struct FeedTourSceneTest : ::testing::Test, RunningSite, testing::AppSceneDriver {
  FeedTourSceneTest() : AppSceneDriver("feed_tour") {}

  WPPostsController& Feed() { return *At(kFeed).GetComponent<WPPostsController>(); }
  std::vector<WPPostPreviewListItem*> Items() {
    std::vector<WPPostPreviewListItem*> items;
    for (const auto& child : At(kList).children()) {
      if (auto* item = child->GetComponent<WPPostPreviewListItem>()) items.push_back(item);
    }
    return items;
  }
  bool LoadEnded() {
    return Feed().currentState == WPPostsLoadingState::Success ||
           Feed().currentState == WPPostsLoadingState::Fail;
  }
  // The load has ended well with one item per post.
  bool FirstLoadDone(std::size_t posts) {
    return Feed().currentState == WPPostsLoadingState::Success && Items().size() == posts;
  }
};

TEST_F(FeedTourSceneTest, PullRebuildsTheListAndTheGatedShareSendsTheInvitationWithTheLink) {
  ASSERT_TRUE(site.Started()) << site.Log();
  ASSERT_TRUE(scene);
  const auto all =
      site::testing::ParseJson(site.Client().Get("/wp-json/PelkoRestApi/v1/posts/All")->body);
  ASSERT_TRUE(all.is_array());
  ASSERT_TRUE(RunUntil([&] { return FirstLoadDone(all.as_array().size()); }));
  Settle(3);  // the author strip takes the runner after the list
  const Ref<WPPostPreviewListItem> firstItem = Items().front();

  // A long pull past the top: the indicator shows, the list is rebuilt around it.
  GameObject& scroll = At(std::string(kFeed) + "/Scroll");
  const Vec2 from = CentreOf(scroll);
  pointer.DragTo(from, from + Vec2{0, -1300}, 12);
  EXPECT_TRUE(
      At(std::string(kList) + "/" + std::string(WPPostsController::kDragForRefreshChildName))
          .activeSelf());
  pointer.Release(from + Vec2{0, -1300});
  ASSERT_TRUE(RunUntil([&] { return Feed().currentState == WPPostsLoadingState::Loading; }, 3));
  ASSERT_TRUE(RunUntil([&] { return FirstLoadDone(all.as_array().size()); }));
  EXPECT_FALSE(firstItem) << "the old items are gone";
  EXPECT_NE(scene->Find(std::string(kList) + "/" +
                        std::string(WPPostsController::kDragForRefreshChildName)),
            nullptr)
      << "the indicator is kept";
  Settle(3);

  // The post with a gallery, then its share button: the gate, the share panel, the sheet.
  std::size_t withGallery = 0;
  while (withGallery < all.as_array().size() &&
         all.as_array()[withGallery].at("gallery_in_post").as_array().empty()) {
    ++withGallery;
  }
  ASSERT_LT(withGallery, all.as_array().size());
  const auto& post = all.as_array()[withGallery].as_object();
  Feed().ShowPostView(static_cast<std::int32_t>(withGallery));
  Settle(2);
  ASSERT_TRUE(At(kPost).activeSelf());
  auto* gallery =
      At(std::string(kPost) + "/Scroll/Viewport/Content/Gallery").GetComponent<OSlideshow>();
  EXPECT_EQ(gallery->imagesForShow.size(), post.at("gallery_in_post").as_array().size());
  ASSERT_GE(gallery->imagesForShow.size(), 2u);
  // The gallery's arrows answer a click, as the album's do.
  const std::string arrows = std::string(kPost) + "/Scroll/Viewport/Content/Gallery/";
  ClickOn(arrows + "Next");
  Settle(1.5);
  EXPECT_EQ(gallery->currentSlide, 1);
  ClickOn(arrows + "Prev");
  Settle(1.5);
  EXPECT_EQ(gallery->currentSlide, 0);

  ShareSheet::Recorder sheet;
  ClickOn(At(std::string(kPost) + "/Bar/Share"));
  pointer.Step();  // the gate's new numbers take their places
  auto* gate = ParentalProtectionManager::Instance.Get();
  ASSERT_NE(gate, nullptr);
  ASSERT_EQ(gate->captchaNumbersGenerated.size(), 3u);
  EXPECT_FALSE(At(std::string(kPost) + "/SharePanel").activeSelf()) << "not before the gate";
  for (const std::int32_t index : gate->captchaNumbersGenerated) {
    ClickOn(*gate->CreatedNumbers()[static_cast<std::size_t>(index)].Get());
  }
  ClickOn(At("Canvas/Gate/Panel/Card/Buttons/Confirm"));
  ASSERT_TRUE(At(std::string(kPost) + "/SharePanel").activeSelf());
  ClickOn(At(std::string(kPost) + "/SharePanel/Card/ShareNow"));
  ASSERT_EQ(sheet.shared.size(), 1u);
  EXPECT_EQ(sheet.shared[0].text,
            "Te invito a que leas esta noticia " + std::string(post.at("post_link").as_string()));
  EXPECT_FALSE(At(std::string(kPost) + "/SharePanel").activeSelf());
}

// The feed's own loader must never sit on the posts: the reader would see a card cut by it.
TEST(FeedLayout, TheUpdatingPillLiesOutsideTheListAndTheAuthorStrip) {
  Settings::SetCurrent(Settings(Settings::FixedEnvironment({})));
  testing::AppSceneDriver driver("feed_tour");
  ASSERT_TRUE(driver.scene);
  const auto area = [&](const std::string& path) {
    return testing::RectOf(driver.At(std::string(kFeed) + "/" + path)).ScreenRect();
  };
  const auto overlap = [](Rect a, Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  const Rect pill = area("Updating");
  EXPECT_FALSE(overlap(pill, area("Scroll/Viewport")));
  EXPECT_FALSE(overlap(pill, area("Authors")));
  EXPECT_FALSE(overlap(pill, area("Tabs")));
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

// One run of the built program: a tour on a scene, against the site at `siteUrl`, headless
// or on the X display `display`.
struct TourRun {
  std::filesystem::path tour{};
  std::string siteUrl{};
  std::string scene = "feed_tour.json";
  std::string display{};
};

// Plays the run with the site's address in the environment and folders of its own for
// whatever the app keeps; answers its exit code and output.
int PlayTour(const TourRun& run, const std::filesystem::path& folder, std::string& output) {
  std::vector<std::string> environment = {
      "PELKO_SITE_BASE_URL=" + run.siteUrl,
      "PELKO_NETWORK_PING_HOST=127.0.0.1",
      "PELKO_FOLDERS_PERSISTENT_DATA=" + (folder / "data").string(),
      "PELKO_FOLDERS_CONFIG=" + (folder / "config").string(),
      "PELKO_FOLDERS_TEMPORARY=" + (folder / "cache").string(),
      "PELKO_SECRETS_BACKEND=file"};
  if (!run.display.empty()) {
    // The X11 and D-Bus libraries SDL loads keep a few allocations past exit; a sanitizer
    // build must not count those as the app's (the headless runs still check ours).
    environment.insert(environment.end(), {"DISPLAY=:" + run.display, "SDL_VIDEODRIVER=x11",
                                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  }
  std::vector<std::string> arguments = {
      "--scene", std::string(PELKO_SOURCE_DIR "/scenes/") + run.scene,
      "--tour",  run.tour.string(),
      "--out",   (folder / "captures").string()};
  if (run.display.empty()) arguments.emplace_back("--headless");
  testing::PelkoRun played = testing::RunPelko(arguments, environment);
  output = std::move(played.output);
  return played.exitCode;
}

void ExpectCaptures(const std::filesystem::path& folder, const std::vector<const char*>& names) {
  for (const char* name : names) {
    const std::filesystem::path file = folder / "captures" / name;
    ASSERT_TRUE(std::filesystem::exists(file)) << name;
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << name;
  }
}

TEST(FeedTour, BrowsesRefreshesSharesBehindTheGateAndMeetsTheEmptyCategory) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  std::string output;
  ASSERT_EQ(PlayTour({.tour = PELKO_SOURCE_DIR "/tours/feed.tour", .siteUrl = site.Url()},
                     temp.path(), output),
            0)
      << output;
  ExpectCaptures(temp.path(), {"feed_01_items.png", "feed_02_pull.png", "feed_03_refreshing.png",
                               "feed_04_post.png", "feed_05_gallery.png", "feed_06_gate.png",
                               "feed_07_shared.png", "feed_08_empty.png"});
}

TEST(FeedTour, SwipesInThePostViewGoToTheNextAndThePreviousPost) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  std::string output;
  ASSERT_EQ(PlayTour({.tour = PELKO_SOURCE_DIR "/tours/post_swipes.tour", .siteUrl = site.Url()},
                     temp.path(), output),
            0)
      << output;
  ExpectCaptures(temp.path(), {"post_swipes_01_post.png", "post_swipes_02_next.png",
                               "post_swipes_03_first.png"});
}

TEST(FeedTour, APostsPhotosOpenFullScreenToSwipeZoomAndPan) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  std::string output;
  ASSERT_EQ(PlayTour({.tour = PELKO_SOURCE_DIR "/tours/photo_viewer.tour", .siteUrl = site.Url()},
                     temp.path(), output),
            0)
      << output;
  ExpectCaptures(temp.path(), {"photos_01_header.png", "photos_02_next.png", "photos_03_zoomed.png",
                               "photos_04_gallery.png"});
}

TEST(FeedTour, APostOfEditorBlocksShowsItsPartsAndItsLinksOpenBehindTheGateOrInTheApp) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  std::string output;
  ASSERT_EQ(PlayTour({.tour = PELKO_SOURCE_DIR "/tours/post_blocks.tour", .siteUrl = site.Url()},
                     temp.path(), output),
            0)
      << output;
  // The address out of the site went to the opener once the gate and the notice were passed.
  EXPECT_NE(output.find("the tour opened https://www.example.org/biblioteca-digital"),
            std::string::npos)
      << output;
  ExpectCaptures(temp.path(), {"post_blocks_01_top.png", "post_blocks_02_figure_list.png",
                               "post_blocks_03_links_caption.png", "post_blocks_04_gate.png",
                               "post_blocks_05_linked_post.png"});
}

TEST(FeedTour, WithTheSiteStoppedTheFeedShowsTheConnectionAlert) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  const std::string url = site.Url();
  site.Stop();  // its port now refuses connections
  testing::TempFolder temp;
  std::string output;
  ASSERT_EQ(PlayTour({.tour = PELKO_SOURCE_DIR "/tours/feed_offline.tour", .siteUrl = url},
                     temp.path(), output),
            0)
      << output;
  ExpectCaptures(temp.path(), {"feed_offline_01_retry.png", "feed_offline_02_alert.png",
                               "feed_offline_03_after.png", "feed_offline_04_again.png"});
}

TEST(FeedTour, TheWindowBrowsesTheFeedUnderXvfb) {
  testing::ChildProcess xvfb(
      {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  std::optional<std::string> display;
  if (xvfb.started()) display = xvfb.ReadLine(std::chrono::seconds(15));
  if (!display || display->empty()) GTEST_SKIP() << "Xvfb could not start here";
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  const std::filesystem::path tour = temp.path() / "window.tour";
  // Eight posts half a second apart; then input is back for the tabs.
  std::ofstream(tour) << "wait until text \"Llega la nueva temporada de Pelko\" 20\nwait 4\n"
                      << "click text \"Lanzamientos\"\n"
                      << "wait 3\nexpect no text \"Llega la nueva temporada de Pelko\"\n"
                      << "click text \"Dragones de papel: segunda edición\"\n"
                      << "wait 2\nexpect text \"Noticia\"\ncapture \"window_post.png\"\n"
                      << "key Escape\nwait 2\nexpect text \"El bosque de los mil ecos\"\nclose\n";
  std::string output;
  ASSERT_EQ(
      PlayTour({.tour = tour, .siteUrl = site.Url(), .display = *display}, temp.path(), output), 0)
      << output;
  ExpectCaptures(temp.path(), {"window_post.png"});
}

TEST(FeedTour, TheAppShowsTheFeedUnderItsTabAndAPostAsItsOwnSection) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  const std::filesystem::path tour = temp.path() / "app.tour";
  std::ofstream(tour) << R"(wait until text "Iniciar sesión" 20
wait until no text "Cargando" 10
click text "Iniciar sesión"
click "Canvas/StartScreen/SignInForm/UserName"
type "lectora"
click "Canvas/StartScreen/SignInForm/Password"
type "Lectura-2024"
click text "Entrar"
wait until text "¡Hola, Lucía!" 60
wait until no text "Conectando" 10
wait 2
click "Canvas/Footer/TabNoticias"
wait until text "Llega la nueva temporada de Pelko" 20
wait 4.5
click text "El bosque de los mil ecos"
wait 2
expect text "Volver"
expect text "Compartir"
capture "app_post.png"
key Escape
wait 2
expect no text "Volver"
expect text "Llega la nueva temporada de Pelko"
)";
  std::string output;
  ASSERT_EQ(
      PlayTour({.tour = tour, .siteUrl = site.Url(), .scene = "startup.json"}, temp.path(), output),
      0)
      << output;
  ExpectCaptures(temp.path(), {"app_post.png"});
}

}  // namespace
}  // namespace pelko
