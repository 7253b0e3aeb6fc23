/*
 * Loads the posts feed from a local server and checks what each kind of answer leaves behind.
 * ShowPosts takes a category, the service runner fetches its JSON, the post texts are cleaned away
 * from the frame loop, and items join the list one at a time while currentState moves from Loading
 * to Success or Fail. A load is accepted only when the runner is free and the feed is not loading.
 * The server notes the category of each request, which lets a test tell a dropped load from one
 * that was sent. The last fixture covers links to posts that the list lacks.
 */
#include "content/wp_posts_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "feed_test_scene.h"
#include "platform/engine/log.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

using testing::FeedScene;

// The posts differ on purpose: the first has leading blanks, a paragraph tag and an entity to
// clean, the second has no gallery field, and the third has an empty one.
constexpr const char* kThreePosts = R"([
  {"ID":1,"post_author":"Ana","post_date":"2026-01-03","post_content":"  <p>Hola&nbsp;mundo</p>",
   "post_title":"Primero","featured_image_thumbnail":"/none.png",
   "gallery_in_post":["g0.jpg","g1.jpg","g2.jpg"],"post_link":"https://libros.example/primero"},
  {"ID":2,"post_author":"Luis","post_date":"2026-01-02","post_content":"<strong>Fuerte</strong>",
   "post_title":"Segundo","featured_image_thumbnail":"/none.png","post_link":"https://x/2"},
  {"ID":3,"post_author":"Eva","post_date":"2026-01-01","post_content":"Tercero",
   "post_title":"Tercero","featured_image_thumbnail":"/none.png","gallery_in_post":[],
   "post_link":"https://x/3"}])";

// The second post's title and text carry Latin-1 bytes and a cut-off emoji.
const std::string kPostWithBrokenText =
    R"([{"ID":1,"post_author":"Ana","post_content":"Bien","post_title":"Primero",)"
    R"("featured_image_thumbnail":"/none.png"},)"
    "{\"ID\":2,\"post_author\":\"Luis\",\"post_content\":\"Ni\xF1os \xF0\x9F\x98\","
    "\"post_title\":\"Espa\xF1"
    "a\",\"featured_image_thumbnail\":\"/none.png\"},"
    R"({"ID":3,"post_author":"Eva","post_content":"Tercero","post_title":"Tercero",)"
    R"("featured_image_thumbnail":"/none.png"}])";

class WPPostsControllerTest : public ::testing::Test {
 protected:
  // Gives the names of all children in list order, including those that are not post items, so a
  // test can see what a clear left in place.
  [[nodiscard]] std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (const auto& child : feed.list->children()) names.push_back(child->name());
    return names;
  }

  // The server outlives the engine, whose HTTP client closes its kept-alive connections
  // as it goes; otherwise the server's stop waits out their idle time.
  std::vector<std::string> requested;
  // The category in the path picks the answer: "noticias" is a good list, "concursos" the bare
  // JSON value false, "vacia" an empty array, "rota" a list with invalid UTF-8, and "portal" a web
  // page where JSON is expected.
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Get(R"(/wp-json/PelkoRestApi/v1/posts/(\w+))", [this](const auto& req, auto& res) {
      requested.push_back(req.matches[1]);
      const std::string category = req.matches[1];
      if (category == "noticias") res.set_content(kThreePosts, "application/json");
      if (category == "concursos") res.set_content("false", "application/json");
      if (category == "vacia") res.set_content("[]", "application/json");
      if (category == "rota") res.set_content(kPostWithBrokenText, "application/json");
      if (category == "portal") res.set_content("<html>Inicia sesión</html>", "text/html");
    });
  }};
  Engine engine;
  FeedScene feed{engine, server.Url("")};
};

// Follows one good load from start to finish, including what has to be given back at its end: the
// runner, the input and the idle animation.
TEST_F(WPPostsControllerTest, LoadBuildsCleanedItemsInServerOrderAndEndsFreeAndIdle) {
  feed.controller->ShowPosts("noticias");
  engine.StepFrames(2);
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Loading);
  EXPECT_FALSE(feed.events->gameObject().activeSelf()) << "input is off while loading";
  ASSERT_TRUE(
      feed.RunUntil([&] { return feed.animator->GetCurrentAnimatorStateInfo().IsName("Blink"); }));

  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  EXPECT_EQ(requested, std::vector<std::string>{"noticias"});
  EXPECT_EQ(feed.controller->postCategory, "noticias");
  const auto items = feed.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->titleText->GetText(), "Primero");
  // The blanks and the paragraph tags are gone, and the entity has become the character U+00A0,
  // not an ordinary space.
  EXPECT_EQ(items[0]->descriptionText->GetText(), "Hola\u00a0mundo");
  EXPECT_EQ(items[0]->authorText->GetText(), "Ana");
  // The strong tag is rewritten as b instead of being dropped, so the emphasis survives the
  // cleaning.
  EXPECT_EQ(items[1]->descriptionText->GetText(), "<b>Fuerte</b>");
  // The index is the position in the list and not the post's ID: the third post has ID 3 and index
  // 2. ShowPostView takes the same kind of index.
  EXPECT_EQ(items[2]->postIndex, 2);
  EXPECT_TRUE(items[2]->gameObject().activeSelf());
  EXPECT_EQ(feed.controller->postsList.rootObject[0].post_content, "Hola\u00a0mundo")
      << "the cleaned text is stored back for the detail view";
  EXPECT_FALSE(feed.controller->firstLoad);

  EXPECT_EQ(feed.service->currentServiceState, ConsultServiceState::FreeForUse);
  EXPECT_TRUE(feed.events->gameObject().activeSelf());
  // The animator is read after two more frames, which gives it time to leave Blink once the load
  // has ended.
  engine.StepFrames(2);
  EXPECT_TRUE(feed.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

// Each broken sequence becomes one U+FFFD and the text around it stays. In the title, byte F1
// starts a longer sequence but an "a" follows, so F1 alone is replaced and the "a" is kept. The
// three bytes of the cut-off emoji together give a single replacement.
TEST_F(WPPostsControllerTest, APostWithBrokenUtf8IsShownRepairedAndTheOthersKept) {
  feed.controller->ShowPosts("rota");
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  const auto items = feed.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->titleText->GetText(), "Primero");
  EXPECT_EQ(items[1]->titleText->GetText(), "Espa\uFFFDa");
  EXPECT_EQ(items[1]->descriptionText->GetText(), "Ni\uFFFDos \uFFFD");
  EXPECT_EQ(items[2]->titleText->GetText(), "Tercero");
}

TEST_F(WPPostsControllerTest, PostsAreCleanedOffTheFrameLoopWhileTheFramesGoOn) {
  // The cleaner holds the first post until the test lets it go: frames that can run
  // meanwhile prove the cleaning does not happen inside them.
  std::promise<void> release;
  // A shared_future can be copied into the cleaner along with the lambda, which a plain
  // std::future does not allow.
  std::shared_future<void> released = release.get_future().share();
  // Both flags are atomic because the cleaner sets them on another thread than the one that reads
  // them here.
  std::atomic<int> started{0};
  std::atomic<bool> waitedOut{false};
  feed.controller->contentCleaner = [&, released](std::string content) {
    // Only the first call finds 0 in the counter and waits; later posts pass straight through. The
    // limit of five seconds turns a cleaner called from the frame loop into a failed check instead
    // of a test that hangs, since the loop could then never reach the release.
    if (started++ == 0 && released.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
      waitedOut = true;  // only when the frame loop itself was blocked on this call
    return WPPostsController::PostContentTagFixer(content);
  };
  feed.controller->ShowPosts("noticias");
  // From here the cleaner is known to hold the first post, so the 30 frames below run during the
  // cleaning and not before it.
  ASSERT_TRUE(feed.RunUntil([&] { return started.load() == 1; }));
  const auto frames = engine.clock().frameCount;
  engine.StepFrames(30);
  EXPECT_EQ(engine.clock().frameCount, frames + 30);
  EXPECT_TRUE(feed.Items().empty()) << "no item before its post is cleaned";
  // Has to come before the wait for the load, which cannot finish while the first post is held.
  release.set_value();
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_FALSE(waitedOut.load()) << "a frame waited for the cleaning";
  const auto items = feed.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->descriptionText->GetText(), "Hola\u00a0mundo");
}

// Counted from the first item, the checks fall at 0.45, 0.55 and 1.05 seconds and find one, two
// and three items. The narrow gap around 0.5 catches a delay that is too short as well as one that
// is too long.
TEST_F(WPPostsControllerTest, ItemsAppearHalfASecondApart) {
  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntil([&] { return feed.Items().size() == 1; }));
  engine.RunFor(0.45);
  EXPECT_EQ(feed.Items().size(), 1u);
  engine.RunFor(0.1);
  EXPECT_EQ(feed.Items().size(), 2u);
  engine.RunFor(0.5);
  EXPECT_EQ(feed.Items().size(), 3u);
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Loading)
      << "the last item's half second still belongs to the load";
}

TEST_F(WPPostsControllerTest, ReloadKeepsTheRefreshIndicatorAndListedObjectsClearAndResetDoesNot) {
  // This child is kept for its name alone, "Header" because it is listed below, and "Stale" has
  // neither protection and must go.
  GameObject::Create("DragForRefreshIconImageContainer", feed.list);
  GameObject& header = GameObject::Create("Header", feed.list);
  GameObject::Create("Stale", feed.list);
  // The empty reference comes first on purpose: the clear has to get past it and still honour the
  // entry behind it.
  feed.controller->dontDestroyGameObjectsOnClear = {Ref<GameObject>(), &header};

  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"DragForRefreshIconImageContainer", "Header",
                                                    "PostTemplate(Clone)", "PostTemplate(Clone)",
                                                    "PostTemplate(Clone)"}));

  feed.controller->ShowPosts();  // the same category again: the old items go
  // The state can still be the Success of the first load here. Waiting for Loading first makes
  // sure that the next wait is about the second load.
  ASSERT_TRUE(
      feed.RunUntil([&] { return feed.controller->currentState == WPPostsLoadingState::Loading; }));
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.Items().size(), 3u);
  EXPECT_EQ(requested, (std::vector<std::string>{"noticias", "noticias"}));

  // Unlike the clear before a reload, this one spares neither the indicator nor the listed header,
  // and it empties the stored posts too.
  feed.controller->PostsClearAndReset();
  engine.StepFrames(1);
  EXPECT_TRUE(ChildNames().empty());
  EXPECT_TRUE(feed.controller->postsList.rootObject.empty());
}

// Checks that a load without posts leaves the three items of an earlier load in place, so the old
// list may be cleared only once a usable answer has arrived. The answer false is a valid reply
// meaning no posts, so it raises an alert without calling the fail listeners; the other two
// answers count as failures and call them once.
TEST_F(WPPostsControllerTest, EmptyCategoryAlertsWithoutTheFailListAndKeepsTheOldItems) {
  int failures = 0;
  feed.controller->onFailGettingPosts.AddListener([&] { ++failures; });
  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntilLoaded());

  struct Case {
    const char* category;
    const char* title;
    const char* text;
    int failures;
  };
  // "[]" is a failed request for the runner (its own "Data Empty" alert comes first).
  for (const Case& c :
       {Case{"concursos", "Alert", "The category doesn't have posts", 0},
        Case{"vacia", "Network",
             "Connectivity error, check that you are connected to the internet.", 1},
        Case{"portal", "Network", kUnexpectedAnswerText.data(), 1}}) {
    SCOPED_TRACE(c.category);
    // Reset for each case, so the count covers a single load.
    failures = 0;
    feed.controller->ShowPosts(c.category);
    // From the second case on, the state starts as the Fail of the case before, which would
    // otherwise pass for the result of this load.
    ASSERT_TRUE(feed.RunUntil(
        [&] { return feed.controller->currentState == WPPostsLoadingState::Loading; }));
    ASSERT_TRUE(feed.RunUntilLoaded());
    EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Fail);
    EXPECT_EQ(feed.services->BoxTitle(), c.title);
    EXPECT_EQ(feed.services->BoxText(), c.text);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(feed.Items().size(), 3u);
    EXPECT_EQ(feed.controller->postsList.rootObject.size(), 3u);
    EXPECT_TRUE(feed.events->gameObject().activeSelf());
    engine.StepFrames(2);
    // The runner must be free by now, or the next case's ShowPosts would be dropped.
    EXPECT_EQ(feed.service->currentServiceState, ConsultServiceState::FreeForUse);
    // Closes this case's alert, so that the next case starts without an open box.
    feed.services->box->YesButton();
    engine.StepFrames(1);
  }
}

TEST_F(WPPostsControllerTest, ConnectionErrorAnsweredNoAlertsInvokesTheFailListAndFreesTheRunner) {
  int failures = 0;
  feed.controller->onFailGettingPosts.AddListener([&] { ++failures; });
  feed.controller->useLoaderAnimator = false;
  feed.controller->useLoaderBox = true;
  // Nothing listens on this port, so the connection itself fails and no HTTP answer ever arrives.
  feed.controller->postsUrl = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) +
                              "/wp-json/PelkoRestApi/v1/posts/";
  feed.controller->ShowPosts();
  // A connection error first brings up a question. Answering no ends the load, and only then do
  // the feed's own alert and the fail listeners follow.
  ASSERT_TRUE(feed.RunUntil([&] { return feed.services->BoxOpen() && feed.services->BoxAsks(); }));
  feed.services->box->NoButton();
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Fail);
  EXPECT_EQ(feed.services->BoxTitle(), "Network");
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(feed.service->currentServiceState, ConsultServiceState::FreeForUse);
  // The loader box was switched on for this test, and a failed load must not leave it in its
  // loading state.
  EXPECT_NE(feed.services->loader->currentLoaderBoxState, CurrentLoaderBoxState::Loading);
  EXPECT_TRUE(feed.events->gameObject().activeSelf());
}

// The placeholder and the failure row take turns: the first shows while a first load runs, the
// second after it fails, and neither once posts have arrived.
TEST_F(WPPostsControllerTest, FailedFirstLoadShowsItsFailureInTheListAndLoadsAgainOnRequest) {
  GameObject& placeholder = GameObject::Create("FirstLoad", &feed.controller->gameObject());
  GameObject& failed = GameObject::Create("Failed", &feed.controller->gameObject());
  // Starts hidden, so that finding it active later can only come from the failed load.
  failed.SetActive(false);
  feed.controller->firstLoadGameObject = &placeholder;
  feed.controller->failedLoadGameObject = &failed;
  feed.controller->postsUrl = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) +
                              "/wp-json/PelkoRestApi/v1/posts/";
  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntil([&] { return feed.services->BoxOpen() && feed.services->BoxAsks(); }));
  feed.services->box->NoButton();
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_FALSE(placeholder.activeSelf()) << "no more \"loading\" once the load failed";
  EXPECT_TRUE(failed.activeSelf());
  feed.services->box->YesButton();  // the feed's own alert

  // Sends the retry to the working server. The retry names no category, so it uses "noticias",
  // stored by the failed load.
  feed.controller->postsUrl = server.Url("/wp-json/PelkoRestApi/v1/posts/");
  feed.controller->ShowPosts();  // the row's "Reintentar"
  // The two objects swap inside the ShowPosts call itself, as no frame has run since.
  EXPECT_FALSE(failed.activeSelf());
  EXPECT_TRUE(placeholder.activeSelf());
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  EXPECT_FALSE(placeholder.activeSelf());
  EXPECT_FALSE(failed.activeSelf());
}

TEST_F(WPPostsControllerTest, LoadsAreDroppedWhileTheRunnerIsBusyOrTheFeedIsLoading) {
  // Set by hand to stand for a request of some other user of the runner. The load is dropped and
  // not queued: freeing the runner later does not bring "concursos" back.
  feed.service->currentServiceState = ConsultServiceState::Consulting;
  feed.controller->ShowPosts("concursos");
  engine.RunFor(0.5);
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Unknown);
  EXPECT_EQ(feed.controller->postCategory, "All") << "a dropped load keeps the old category";
  feed.service->currentServiceState = ConsultServiceState::FreeForUse;

  feed.controller->ShowPosts("noticias");
  ASSERT_TRUE(feed.RunUntil([&] { return feed.Items().size() == 1; }));
  feed.controller->ShowPosts("concursos");  // the runner is free again, the feed is not
  ASSERT_TRUE(feed.RunUntilLoaded());
  EXPECT_EQ(feed.controller->currentState, WPPostsLoadingState::Success);
  // One entry proves that neither of the two "concursos" loads reached the server.
  EXPECT_EQ(requested, std::vector<std::string>{"noticias"});
}

TEST_F(WPPostsControllerTest, StartLoadsAfterATenthOfASecondAndEnableOnlyUntilTheFirstList) {
  GameObject& panel = GameObject::Create("Second");
  // Inactive while its fields are set, so the component does not start or load with its default
  // settings.
  panel.SetActive(false);
  auto& second = panel.AddComponent<WPPostsController>();
  second.useLoaderAnimator = false;
  second.loadOnStart = false;
  second.loadOnEnable = true;
  second.postCategory = "noticias";
  second.postsPreviewList = feed.list;
  second.postPreviewPrefab = feed.controller->postPreviewPrefab;
  panel.SetActive(true);
  // Stops short of the tenth of a second that passes between the start and the request.
  engine.RunFor(0.08);
  EXPECT_TRUE(requested.empty());
  ASSERT_TRUE(feed.RunUntil([&] { return second.currentState == WPPostsLoadingState::Success; }));
  EXPECT_EQ(requested.size(), 1u);
  // Hiding and showing the panel enables the component a second time. loadOnEnable is still set,
  // but a list has already arrived, so no request may follow.
  panel.SetActive(false);
  panel.SetActive(true);
  engine.RunFor(0.5);
  EXPECT_EQ(requested.size(), 1u) << "enabling again after the first list loads nothing";
}

// A link to a post of the site that the list lacks: the feed asks the site for the post's
// category and shows the post it finds there, full-size picture on top; a post the site does
// not have ends in the feed's own message.
class LinkedPostTest : public ::testing::Test {
 protected:
  std::vector<std::string> requested;
  // Returns the same single post for whatever category is asked. Its link is put together inside
  // the handler, at request time, because the server is still being constructed when the lambda is
  // made.
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Get(R"(/wp-json/PelkoRestApi/v1/posts/(\w+))", [this](const auto& req, auto& res) {
      requested.push_back(req.matches[1]);
      const std::string link = server.Url("/eventos/feria/");
      res.set_content(R"([{"ID":7,"post_author":"Ana","post_content":"<p>Ferias</p>",)"
                      R"("post_title":"La feria","featured_image_thumbnail":"/small.png",)"
                      R"("featured_image":"/large.png","post_link":")" +
                          link + R"("}])",
                      "application/json");
    });
  }};
  Engine engine;
  FeedScene feed{engine, server.Url("")};
};

TEST_F(LinkedPostTest, APostOutsideTheListIsAskedOfItsCategoryAndAMissingOneIsSaidSo) {
  // The view is already active here. A linked post replaces what it shows, whereas ShowPostView
  // would be ignored.
  feed.view->gameObject().SetActive(true);
  engine.Step(Engine::kDefaultStep);
  // The category asked for is the first part of the path, "eventos". The query at the end is
  // missing from the post's own link, so it must not count in the comparison.
  feed.controller->ShowLinkedPost(server.Url("/eventos/feria/?ref=1"));
  ASSERT_TRUE(feed.RunUntil([&] { return feed.view->titleText->GetText() == "La feria"; }));
  EXPECT_EQ(requested, std::vector<std::string>{"eventos"});
  EXPECT_EQ(feed.view->contentText->GetText(), "Ferias") << "cleaned as the list's posts are";
  EXPECT_EQ(feed.view->thumbUrl, "/large.png") << "the full-size picture, not the thumbnail";

  // The server answers this request too, but the only post it returns has another link, so the
  // search finds nothing.
  feed.controller->ShowLinkedPost(server.Url("/eventos/otra/"));
  ASSERT_TRUE(feed.RunUntil([&] { return feed.services->BoxOpen(); }));
  EXPECT_EQ(feed.services->BoxText(), "No encontramos esa noticia en el sitio.");
  EXPECT_EQ(feed.view->titleText->GetText(), "La feria") << "the post shown stays";
  EXPECT_EQ(requested.size(), 2u);
}

}  // namespace
}  // namespace pelko
