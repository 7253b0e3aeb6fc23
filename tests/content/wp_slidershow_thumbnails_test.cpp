/*
 * Loads authors into a strip of slides and checks the slides, the ready event and the blocking of
 * input. LoadThumbnails asks the site or takes a list handed in, waits until the shared service
 * runner is free, replaces the slides, fires the ready event and gives input back. The strip stays
 * hidden until Show, so a test can set its fields first. The last test builds a strip from scene
 * text instead, to check that its fields and the button's operation bind.
 */
#include "content/wp_slidershow_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "feed_test_scene.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene_builder.h"
#include "services/wordpress_site.h"
#include "support/album_files.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

using Authors = std::vector<WPSlidershowThumbnailsStructure>;

// An author strip (hidden until Show) over a slideshow, against a site whose author list
// the test sets and which serves the portraits /p1.jpg … /p3.jpg (widths 5 to 7).
struct AuthorStripTest : ::testing::Test {
  // Guards authorsBody, which the test writes while the server's own thread may be reading it.
  std::mutex mutex;
  std::string authorsBody;
  std::atomic<int> authorsAsked{0};
  // Comes after the members its handlers use and before the engine, so on destruction the engine
  // goes first, then the server, then the data the handlers read.
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Get(std::string(WordpressSite::kAuthorsThumbnailsPath),
          [this](const httplib::Request&, httplib::Response& response) {
            ++authorsAsked;
            std::lock_guard lock(mutex);
            response.set_content(authorsBody, "application/json");
          });
    for (int i = 1; i <= 3; ++i) {
      // Portraits count from 1, so /p1.jpg is 5 wide and /p3.jpg is 7; the width later tells which
      // portrait a slide received.
      const std::vector<std::uint8_t> jpeg = testing::JpegOf(4 + i, 3);
      s.Get("/p" + std::to_string(i) + ".jpg", [jpeg](const auto&, httplib::Response& response) {
        response.set_content(std::string(jpeg.begin(), jpeg.end()), "image/jpeg");
      });
    }
  }};
  Engine engine;
  // Optional so that it can be built in the constructor body, after the settings with the server's
  // address are in place.
  std::optional<testing::ServiceScene> services;
  ServiceManager* service = nullptr;
  EventSystem* events = nullptr;
  GameObject* root = nullptr;
  OSlideshow* slideshow = nullptr;
  WPSlidershowThumbnails* strip = nullptr;
  int ready = 0;

  AuthorStripTest() {
    RegisterAllComponents();
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("site.base_url", server.Url(""));
    Settings::SetCurrent(std::move(settings));
    services.emplace(engine);
    service = &services->Add<ServiceManager>("Service");
    events = &GameObject::Create("EventSystem").AddComponent<EventSystem>();
    root = &GameObject::Create("Authors");
    // Switched off before the slideshow and the strip are added, so neither starts until Show.
    root->SetActive(false);
    slideshow = &testing::AddGallerySlideshow(*root);
    strip = &root->AddComponent<WPSlidershowThumbnails>();
    strip->thisSlideshow = slideshow;
    strip->loadEventOnReady = true;
    // Counts how often the ready event fires over the whole test, not per load.
    strip->OnReadyEvent.AddPersistent({strip, "Counter", [this](Object&) { ++ready; }});
    SetAnswer(AuthorsJson(3));
  }

  // The ids are ten times the portrait number, so an id mixed up with a slide's index shows: a
  // count of 2 gives ids 10 and 20. The extra field "x" has to be ignored. Counts above 3 would
  // name portraits that the server does not have.
  [[nodiscard]] std::string AuthorsJson(int count) const {
    std::string json = "[";
    for (int i = 1; i <= count; ++i) {
      if (i > 1) json += ",";
      json += R"({"id":)" + std::to_string(10 * i) + R"(,"name":"Autora )" + std::to_string(i) +
              R"(","image":")" + server.Url("/p" + std::to_string(i) + ".jpg") + R"(","x":1})";
    }
    return json + "]";
  }
  // Changes the answer for requests still to come; slides already built stay as they are.
  void SetAnswer(std::string body) {
    std::lock_guard lock(mutex);
    authorsBody = std::move(body);
  }
  // loadOnStart has to be set before the activation, since the step that follows lets the strip
  // start and read it.
  void Show(bool loadOnStart) {
    strip->loadOnStart = loadOnStart;
    root->SetActive(true);
    engine.Step(Engine::kDefaultStep);
  }
  // Returns true at once when nothing is loading, so call it after a load has begun.
  // LoadThumbnails marks the strip as loading before it returns.
  bool RunUntilDone() {
    return services->RunUntil(
        *service, [&] { return !strip->loading(); }, 30);
  }
  [[nodiscard]] bool InputOn() const { return events->gameObject().activeSelf(); }
  [[nodiscard]] std::vector<std::string> SlideNames() const {
    std::vector<std::string> names;
    for (const ImageFile& image : slideshow->imagesForShow) names.push_back(image.name);
    return names;
  }
  // The ids are positions from 0, and the picture paths lead to nothing on the server. That is
  // enough for tests that compare only names.
  static Authors HandedIn(std::vector<std::string> names) {
    Authors authors;
    for (std::size_t i = 0; i < names.size(); ++i) {
      authors.push_back({static_cast<std::int32_t>(i), names[i], "/nowhere/" + names[i]});
    }
    return authors;
  }
};

TEST_F(AuthorStripTest, SiteAuthorsBecomeOneMarkedSlideEachWithTheirPortraitsAndReadyOnce) {
  Show(true);
  EXPECT_FALSE(InputOn()) << "input is off while the strip loads";
  ASSERT_TRUE(RunUntilDone());
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(authorsAsked.load(), 1);
  EXPECT_EQ(ready, 1);
  ASSERT_TRUE(strip->thumbnails.rootObject);
  EXPECT_EQ(strip->thumbnails.rootObject->size(), 3u);

  const std::vector<ImageFile>& images = slideshow->imagesForShow;
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(slideshow->dataContainer->gameObject().ChildCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ImageFile& image = images[static_cast<std::size_t>(i)];
    // The id comes from the site's answer: 10, 20 and 30, not the positions 0, 1 and 2.
    EXPECT_EQ(image.id, 10 * (i + 1));
    EXPECT_EQ(image.name, "Autora " + std::to_string(i + 1));
    EXPECT_EQ(image.title, image.name);
    EXPECT_EQ(image.path, server.Url("/p" + std::to_string(i + 1) + ".jpg"));
    EXPECT_TRUE(image.needLoadTexture);
    EXPECT_FLOAT_EQ(image.gameObject->GetComponent<RectTransform>()->size().x, 100)
        << "slides keep the template's size";
  }
  ASSERT_TRUE(services->RunUntil(*service, [&] {
    return std::all_of(images.begin(), images.end(),
                       [](const ImageFile& image) { return image.textureLoaded; });
  }));
  EXPECT_EQ(images[2].gameObject->GetComponent<RawImage>()->texture->width(), 7);

  // A shorter second answer shows that slides are replaced and not appended: three become two. It
  // also shows that a plain LoadThumbnails asks the site again even though a list is already held.
  SetAnswer(AuthorsJson(2));
  strip->LoadThumbnails();
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(authorsAsked.load(), 2);
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Autora 1", "Autora 2"}));
}

TEST_F(AuthorStripTest, HandedListsSkipTheSiteUnlessForcedPastAClosedGate) {
  Show(false);
  // The second argument forces the load. Without it, a closed gate makes the call do nothing.
  strip->LoadThumbnails(HandedIn({"Ana", "Beto"}), false);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Ana", "Beto"}));
  EXPECT_EQ(authorsAsked.load(), 0);
  EXPECT_EQ(ready, 1);

  strip->CanLoadData(false);
  strip->LoadThumbnails(HandedIn({"Caro"}), false);
  EXPECT_FALSE(strip->loading()) << "ignored while the gate is closed";
  engine.StepFrames(5);
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Ana", "Beto"}));

  // Forcing opens the gate again but still uses the list handed in, so the site has not been asked
  // yet.
  strip->LoadThumbnails(HandedIn({"Caro"}), true);
  EXPECT_TRUE(strip->canLoadData);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Caro"}));
  EXPECT_EQ(authorsAsked.load(), 0);

  strip->CanLoadData(false);
  strip->LoadThumbnails();  // forced: to the site, whatever list was handed in before
  EXPECT_TRUE(strip->canLoadData);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(authorsAsked.load(), 1);
  EXPECT_EQ(SlideNames().size(), 3u);
  // Three loads ran to the end: two from lists and one from the site. The ignored call adds
  // nothing.
  EXPECT_EQ(ready, 3);
}

TEST_F(AuthorStripTest, AnswersWithoutAuthorsKeepTheSlidesAndFireNoReady) {
  struct Case {
    std::string body;
    std::string alert;  // what the message box says afterwards
  };
  Show(false);
  // Gives the strip two slides and one ready event, which every case below must leave untouched.
  strip->LoadThumbnails(HandedIn({"Ana", "Beto"}), false);
  ASSERT_TRUE(RunUntilDone());
  // The first two answers are valid JSON without authors. The third has text where the id must be
  // a number, and the fourth is not JSON at all; both lead to the same alert.
  for (const Case& c : {Case{"false", "The category doesn't have posts"},
                        Case{"[]", "Data Empty"},  // the runner's own alert
                        Case{R"([{"id":"siete"}])", std::string(kUnexpectedAnswerText)},
                        Case{"<html>Autores</html>", std::string(kUnexpectedAnswerText)}}) {
    SCOPED_TRACE(c.body);
    if (services->BoxOpen()) services->box->YesButton();  // the last case's alert
    // Cleared because the last two cases expect the same text, and an alert left over from one
    // could pass for the alert of the other.
    services->box->alertContent->SetText("");
    SetAnswer(c.body);
    strip->LoadThumbnails();
    ASSERT_TRUE(RunUntilDone());
    EXPECT_EQ(services->BoxText(), c.alert);
    EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Ana", "Beto"}));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(InputOn());
    ASSERT_TRUE(services->RunUntil(
        *service, [&] { return service->currentServiceState == ConsultServiceState::FreeForUse; }));
  }
}

// Unlike the posts feed, which drops a load when the runner is busy, the strip waits for its turn.
// Input is off during that wait as well.
TEST_F(AuthorStripTest, LoadsWaitForABusyRunnerAndASecondLoadReplacesTheFirst) {
  Show(false);
  service->currentServiceState = ConsultServiceState::Consulting;  // someone else's request
  strip->LoadThumbnails();
  engine.RunFor(1);
  EXPECT_EQ(authorsAsked.load(), 0);
  EXPECT_FALSE(InputOn());

  SetAnswer(AuthorsJson(1));
  strip->LoadThumbnails();  // stops the first, which never gets to give input back
  engine.RunFor(0.5);
  EXPECT_FALSE(InputOn());
  service->currentServiceState = ConsultServiceState::FreeForUse;
  ASSERT_TRUE(RunUntilDone());
  // The stopped first load had already switched input off, so the second load must turn it on
  // again although it found it off.
  EXPECT_TRUE(InputOn());
  EXPECT_EQ(authorsAsked.load(), 1) << "only the second load asked the site";
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(SlideNames(), (std::vector<std::string>{"Autora 1"}));
}

TEST_F(AuthorStripTest, WaitForInitDelaysTheRequestButNotTheInputBlock) {
  strip->waitForInit = 2;
  Show(false);
  const double start = Time::time();
  strip->LoadThumbnails();
  EXPECT_FALSE(InputOn());
  // The runner leaving FreeForUse marks the moment the request begins. It must fall between 2 and
  // 2.2 seconds after the call: the lower bound proves the wait, and the upper one leaves room for
  // a few frames.
  ASSERT_TRUE(services->RunUntil(
      *service, [&] { return service->currentServiceState != ConsultServiceState::FreeForUse; }));
  EXPECT_GE(Time::time() - start, 2);
  EXPECT_LT(Time::time() - start, 2.2);
  ASSERT_TRUE(RunUntilDone());
  EXPECT_EQ(ready, 1);
}

TEST_F(AuthorStripTest, HidingTheStripMidLoadGivesInputBackAndEndsTheLoaderAnimation) {
  GameObject& loader = GameObject::Create("Loader");
  auto& animator = loader.AddComponent<Animator>();
  animator.states = {{.name = "Idle", .length = 1, .loop = true},
                     {.name = "Blink", .length = 0.5f, .loop = true}};
  // Both transitions start from "*", so either trigger can switch the animation whatever state is
  // playing.
  animator.transitions = {{.from = "*", .to = "Blink", .trigger = "Blink"},
                          {.from = "*", .to = "Idle", .trigger = "Idle"}};
  strip->useLoaderAnimator = true;
  strip->thisLoaderAnimator = &animator;
  // A runner that stays busy keeps the load waiting, so the strip is certain to be in the middle
  // of it when it is hidden.
  service->currentServiceState = ConsultServiceState::Consulting;
  Show(false);
  strip->LoadThumbnails();
  engine.RunFor(0.5);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Blink"));
  EXPECT_FALSE(InputOn());
  // Input and loading() are checked with no frame in between, so the cleanup has to happen during
  // the deactivation itself. Only the animator needs further frames to return to Idle.
  root->SetActive(false);
  EXPECT_TRUE(InputOn());
  EXPECT_FALSE(strip->loading());
  engine.StepFrames(2);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST(AuthorStripScene, SceneFieldsAndTheForcedReloadBind) {
  Engine engine;
  // Has to run before the scene is built, as the scene text refers to component types by name.
  RegisterAllComponents();
  // The gate is closed and an author is already listed, so the button's effect shows in both. The
  // operation carries no arguments and therefore acts as the forced load.
  constexpr const char* kScene = R"({"objects": [
    {"name": "Strip", "components": [
      {"type": "OSlideshow", "fields": {"initOnStart": false}},
      {"type": "WPSlidershowThumbnails",
       "fields": {"loadOnStart": false, "canLoadData": false, "waitForInit": 0.5,
                  "thisSlideshow": {"ref": "Strip"}, "endPoint": "http://127.0.0.1:9/a",
                  "thumbnails": {"rootObject": [{"id": 4, "name": "Ana", "image": "/a.jpg"}]}}}]},
    {"name": "Reload", "components": [
      {"type": "Button", "fields": {"onClick": [
        {"target": "Strip", "component": "WPSlidershowThumbnails",
         "operation": "LoadThumbnails"}]}}]}]})";
  auto parsed = ParseSceneText(kScene, "strip.json");
  ASSERT_TRUE(parsed) << parsed.failure().message;
  auto scene = BuildScene(engine, *parsed, "strip.json", "Strip", LoadSceneMode::Additive);
  ASSERT_TRUE(scene) << scene.failure().message;
  engine.StepFrames(1);
  auto* strip = (*scene)->Find("Strip")->GetComponent<WPSlidershowThumbnails>();
  ASSERT_NE(strip, nullptr);
  // The reference names only the object; binding has to pick the OSlideshow component on it, which
  // is what the field needs.
  EXPECT_EQ(strip->thisSlideshow.Get(), (*scene)->Find("Strip")->GetComponent<OSlideshow>());
  ASSERT_TRUE(strip->thumbnails.rootObject);
  EXPECT_EQ(strip->thumbnails.rootObject->at(0).name, "Ana");
  EXPECT_FALSE(strip->loading());

  (*scene)->Find("Reload")->GetComponent<Button>()->Press();
  // Checked right after the press, without a frame. The test ends before any answer could matter,
  // so the endpoint in the scene does not have to respond.
  EXPECT_TRUE(strip->loading());
  EXPECT_TRUE(strip->canLoadData);
  EXPECT_FALSE(strip->thumbnails.rootObject) << "a forced reload drops the list";
}

}  // namespace
}  // namespace pelko
