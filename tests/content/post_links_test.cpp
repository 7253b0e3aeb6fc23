// Links inside a post's text: a tap on one, through the real pointer and the label's own
// layout, asks for the parental gate and opens the address only once it is passed; an address
// the opener refuses never asks; a link to a post of the site opens that post in the view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/parental_protection_manager.h"
#include "app/component_registration.h"
#include "bridges/open_link.h"
#include "content/post_blocks_view.h"
#include "content/wp_post_view.h"
#include "content/wp_posts_controller.h"
#include "platform/native/url_opener.h"
#include "platform/screen/ui_renderer.h"
#include "platform/store/settings.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "platform/widgets/widget_test_support.h"
#include "services/wordpress_site.h"
#include "shell/message_box_manager.h"

namespace pelko {
namespace {

constexpr const char* kSite = "https://pelko.example";

// A scene with a message box, a parental gate, a feed holding one post and a post view whose links
// can be tapped. The engine comes before the pointer because the pointer is built from it, and the
// raw pointers are filled in by the constructor.
struct PostLinksTest : ::testing::Test {
  Engine engine;
  UrlOpener::Recorder opener;
  testing::Pointer pointer{engine};
  ParentalProtectionManager* gate = nullptr;
  MessageBoxManager* box = nullptr;
  PostBlocksView* blocks = nullptr;
  WPPostView* view = nullptr;
  WPPostsController* feed = nullptr;

  PostLinksTest() {
    RegisterAllComponents();
    Settings::SetCurrent(Settings(Settings::FixedEnvironment({})));
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    AddMessageBox();
    AddGate();
    GameObject& canvas = testing::MakeCanvas();

    GameObject& feedObject = GameObject::Create("Feed");
    feed = &feedObject.AddComponent<WPPostsController>();
    // The only post is put into postsList by hand below, so nothing has to be loaded.
    feed->loadOnStart = false;
    feed->postsUrl = std::string(kSite) + std::string(WordpressSite::kPostsPath);

    GameObject& postObject = testing::MakeRect("Post", canvas, {0, 0, 1000, 1800});
    // The post stays hidden while its parts are wired together; ShowPost makes it active.
    postObject.SetActive(false);
    view = &postObject.AddComponent<WPPostView>();
    view->titleText =
        &testing::MakeRect("Title", postObject, {0, 1700, 1000, 100}).AddComponent<Label>();
    view->contentText =
        &testing::MakeRect("Body", postObject, {0, 1500, 1000, 100}).AddComponent<Label>();
    GameObject& blocksObject = testing::MakeRect("Blocks", postObject, {0, 0, 1000, 1400});
    blocks = &blocksObject.AddComponent<PostBlocksView>();
    // One text stretch filling the blocks' rectangle (no layout group here): its links lie
    // where the label lays them out.
    GameObject& text = GameObject::Create("Text", &blocksObject);
    auto& rect = text.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the text over its parent, here 1000
    // by 1400.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& label = text.AddComponent<Label>();
    label.fontSize = 40;
    text.SetActive(false);
    blocks->textTemplate = &label;
    view->contentBlocks = blocks;
    auto& link = blocksObject.AddComponent<OpenLink>();
    link.useAlertBox = false;
    view->linkOpener = &link;
    // The view and the feed refer to each other, so that a tapped link to a listed post can
    // replace the text in this same view.
    view->postsController = feed;
    feed->postView = view;
    PostsServiceData listed;
    listed.post_title = "La feria";
    listed.post_content = "Ferias y libros.";
    // The tests reach this post by its path alone and by its full address with a query and a
    // fragment added.
    listed.post_link = std::string(kSite) + "/eventos/feria/";
    feed->postsList.rootObject = {listed};
    engine.Step(Engine::kDefaultStep);
  }

  void AddMessageBox() {
    GameObject& root = GameObject::Create("MessageBox");
    box = &root.AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &root);
    box->title = &GameObject::Create("Title", &root).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &root).AddComponent<Label>();
  }

  void AddGate() {
    GameObject& root = GameObject::Create("Gate");
    gate = &root.AddComponent<ParentalProtectionManager>();
    // A fixed seed makes the gate ask for the same numbers on each run. PassGate reads the numbers
    // back, so another seed would do as well.
    gate->SeedRandom(3);
    GameObject& panel = GameObject::Create("Panel", &root);
    panel.SetActive(false);
    gate->uiCaptcha = &panel;
    gate->captchaText = &GameObject::Create("Prompt", &panel).AddComponent<Label>();
    gate->numbersContainer = &GameObject::Create("Numbers", &panel);
    GameObject& toggle = GameObject::Create("NumberToggle", &root);
    toggle.AddComponent<Toggle>();
    GameObject::Create("Label", &toggle).AddComponent<Label>();
    toggle.SetActive(false);
    gate->parentalNumberToggleTemplate = &toggle;
    gate->currentCaptchaNumberSelectedFeedback = CaptchaNumberSelectedFeedback::Toggle;
    // Ten choices, 0 to 9, named n0 to n9. PassGate uses a generated number as a position among
    // the created toggles.
    for (int i = 0; i < 10; ++i) gate->parentalNumbers.push_back({i, "n" + std::to_string(i)});
  }

  // Answers the gate as a reader would: it switches on the toggle at each generated index, then
  // submits. For the numbers 2 and 5 that would be the third and sixth toggles. The gate must
  // already be open, so the tests assert GateOpen first.
  void PassGate() {
    for (const std::int32_t index : gate->captchaNumbersGenerated) {
      gate->CreatedNumbers()[static_cast<std::size_t>(index)]->GetComponent<Toggle>()->SetIsOn(
          true);
    }
    gate->ResolveCaptcha();
  }

  // Activates the view before filling it, then runs one step so that the label is laid out before
  // LinkCentre asks where its links are. It can be called again to replace the post on show.
  void ShowPost(const std::string& content) {
    view->gameObject().SetActive(true);
    view->Init("Guía", content, "", "", "", {}, std::string(kSite) + "/noticias/guia/");
    engine.Step(Engine::kDefaultStep);
  }

  // Where a link of the shown text lies, in screen pixels.
  Vec2 LinkCentre(const std::string& address) {
    for (const Ref<GameObject>& shown : blocks->shown()) {
      const auto* label = shown->GetComponent<Label>();
      if (label == nullptr) continue;
      for (const LinkRegion& region : UiRenderer::LinkRegionsOf(*label)) {
        // The whole address must match as the label holds it, with entities already decoded: a
        // link written with &amp; in the post is looked up with a plain &. The first matching
        // region gives the point, so one at (100, 40) sized 60 by 20 yields (130, 50).
        if (region.link == address) {
          return {region.rect.x + region.rect.width / 2, region.rect.y + region.rect.height / 2};
        }
      }
    }
    // This marks the test as failed but does not end it; the caller goes on with a default point.
    ADD_FAILURE() << "no link to " << address << " on screen";
    return {};
  }

  [[nodiscard]] bool GateOpen() const { return gate->uiCaptcha->activeSelf(); }
};

TEST_F(PostLinksTest, ATappedLinkOpensItsAddressOnlyOnceTheGateIsPassed) {
  const std::string content = "Ver <a href=\"https://otro.example/x?a=1&amp;b=2\">esto</a> ahora.";
  ShowPost(content);
  EXPECT_FALSE(view->contentText->gameObject().activeSelf()) << "the blocks show instead";
  EXPECT_EQ(view->contentText->GetText(), content) << "the content label keeps the text";

  // Beside the link: the label takes the tap and nothing happens.
  const Vec2 link = LinkCentre("https://otro.example/x?a=1&b=2");
  pointer.Click({link.x + 200, link.y});
  EXPECT_FALSE(GateOpen());

  pointer.Click(link);
  ASSERT_TRUE(GateOpen());
  EXPECT_TRUE(opener.opened.empty()) << "nothing before the gate";
  // Closing the gate must also drop the request, so the next tap on the same link has to ask again
  // from the start.
  gate->CloseButton();
  EXPECT_TRUE(opener.opened.empty()) << "closing the gate opens nothing";

  pointer.Click(link);
  ASSERT_TRUE(GateOpen());
  PassGate();
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://otro.example/x?a=1&b=2"});
}

TEST_F(PostLinksTest, AnAddressTheOpenerRefusesSaysSoWithoutTheGate) {
  ShowPost(
      "<p><a href=\"javascript:alert(1)\">truco</a> y <a href=\"file:///etc/passwd\">otro</a></p>");
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd"}) {
    // Hidden before each tap, so that a box left open by the first address cannot pass for the
    // answer to the second.
    box->messageBox->SetActive(false);
    pointer.Click(LinkCentre(address));
    EXPECT_FALSE(GateOpen()) << address;
    EXPECT_TRUE(box->messageBox->activeSelf()) << address << ": the reader is told";
  }
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(PostLinksTest, ALinkToAPostOfTheSiteShowsThatPostWithoutTheGate) {
  ShowPost("<p>Mirá <a href=\"/eventos/feria/\">la feria</a> o <a href=\"" + std::string(kSite) +
           "/eventos/feria/?utm=1#fotos\">sus fotos</a>.</p>");
  ASSERT_TRUE(feed->IsSitePostAddress(std::string(kSite) + "/eventos/feria/"));
  pointer.Click(LinkCentre("/eventos/feria/"));
  EXPECT_FALSE(GateOpen());
  EXPECT_EQ(view->titleText->GetText(), "La feria");
  // The first tap replaced the text on show, so the second link needs a post of its own. Its query
  // and fragment must not keep it from finding the listed post.
  ShowPost("<p><a href=\"" + std::string(kSite) +
           "/eventos/feria/?utm=1#fotos\">sus fotos</a></p>");
  pointer.Click(LinkCentre(std::string(kSite) + "/eventos/feria/?utm=1#fotos"));
  EXPECT_EQ(view->titleText->GetText(), "La feria");
  EXPECT_TRUE(opener.opened.empty());

  // What is not a post page of this site is an address like any other.
  for (const std::string& address :
       {std::string(kSite) + "/wp-content/uploads/a.png", std::string(kSite) + "/eventos/",
        std::string("https://otro.example/eventos/feria/"), std::string(kSite) + ".evil/a/b/"}) {
    EXPECT_FALSE(feed->IsSitePostAddress(address)) << address;
  }
}

}  // namespace
}  // namespace pelko
