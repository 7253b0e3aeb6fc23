#pragma once
// A news feed wired as a scene would wire it, for the feed's tests: the service runner with
// its message box and loader, an input dispatcher, the feed panel with its list and an
// inactive item template, a loader animator (Idle ⇄ Blink by trigger) and a detail view
// with a real gallery slideshow (a 360 × 240 view, slides from a 100 × 80 template with a
// picture view) and a real share button. The site's base URL setting points at `baseUrl`,
// so the controller's default address is the given site's.
//
//   FeedScene feed(engine, server.Url(""));
//   feed.controller->ShowPosts("noticias");
//   ASSERT_TRUE(feed.RunUntil([&] { return feed.controller->currentState == ...; }));

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/component_registration.h"
#include "bridges/share_button_trigger.h"
#include "content/o_slideshow.h"
#include "content/wp_post_preview_list_item.h"
#include "content/wp_post_view.h"
#include "content/wp_posts_controller.h"
#include "platform/anim/animator.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "services/service_test_scene.h"

namespace pelko::testing {

inline Label& AddLabel(const std::string& name, GameObject& parent) {
  return GameObject::Create(name, &parent).AddComponent<Label>();
}

inline RectTransform& AddRect(GameObject& object, Vec2 size) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.sizeDelta = size;
  return rect;
}

// A post gallery as the detail view holds it: a horizontal slideshow over a scroll view,
// with the default start-up (it starts on the frame after the view's first Init).
inline OSlideshow& AddGallerySlideshow(GameObject& parent) {
  GameObject& root = GameObject::Create("Gallery", &parent);
  AddRect(root, {360, 240});
  GameObject& view = GameObject::Create("View", &root);
  auto& viewRect = AddRect(view, {360, 240});
  GameObject& strip = GameObject::Create("Strip", &view);
  auto& stripRect = AddRect(strip, {0, 0});
  stripRect.anchorMin = stripRect.anchorMax = {0, 0.5f};
  stripRect.pivot = {0, 0.5f};
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &stripRect;
  GameObject& slide = GameObject::Create("SlideTemplate", &root);
  slide.SetActive(false);
  AddRect(slide, {100, 80});
  slide.AddComponent<RawImage>();

  auto& slideshow = root.AddComponent<OSlideshow>();
  slideshow.viewportContainer = &viewRect;
  slideshow.dataContainer = &stripRect;
  slideshow._scrollRect = &scroll;
  slideshow.newImagePrefab = &slide;
  return slideshow;
}

class FeedScene {
 public:
  FeedScene(Engine& engine, const std::string& baseUrl) : engine_(engine) {
    RegisterAllComponents();  // item templates are copied component by component
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("site.base_url", baseUrl);
    Settings::SetCurrent(std::move(settings));
    services.emplace(engine);
    service = &services->Add<ServiceManager>("Service");
    events = &GameObject::Create("EventSystem").AddComponent<EventSystem>();

    GameObject& panel = GameObject::Create("Feed");
    controller = &panel.AddComponent<WPPostsController>();
    controller->loadOnStart = false;
    controller->postsContainer = &panel;
    list = &GameObject::Create("List", &panel);
    controller->postsPreviewList = list;

    GameObject& item = GameObject::Create("PostTemplate");
    item.SetActive(false);
    auto& preview = item.AddComponent<WPPostPreviewListItem>();
    preview.titleText = &AddLabel("Title", item);
    preview.descriptionText = &AddLabel("Description", item);
    preview.authorText = &AddLabel("Author", item);
    preview.thumbImage = &GameObject::Create("Thumb", &item).AddComponent<RawImage>();
    preview.gotoPostButton = &GameObject::Create("Open", &item).AddComponent<Button>();
    controller->postPreviewPrefab = &item;

    GameObject& loader = GameObject::Create("Loader", &panel);
    animator = &loader.AddComponent<Animator>();
    animator->states = {{.name = "Idle", .length = 1, .loop = true},
                        {.name = "Blink", .length = 0.5f, .loop = true}};
    animator->transitions = {{.from = "*", .to = "Blink", .trigger = "Blink"},
                             {.from = "*", .to = "Idle", .trigger = "Idle"}};
    controller->thisLoaderAnimator = animator;

    GameObject& detail = GameObject::Create("PostView");
    detail.SetActive(false);
    view = &detail.AddComponent<WPPostView>();
    view->titleText = &AddLabel("Title", detail);
    view->contentText = &AddLabel("Content", detail);
    view->thumbImage = &GameObject::Create("Thumb", &detail).AddComponent<RawImage>();
    gallery = &AddGallerySlideshow(detail);
    GameObject& shareObject = GameObject::Create("Share", &detail);
    shareObject.AddComponent<Button>();
    share = &shareObject.AddComponent<ShareButtonTrigger>();
    view->slideshow = gallery;
    view->shareButton = share;
    controller->postView = view;
    engine_.Step(Engine::kDefaultStep);
  }

  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    return services->RunUntil(*service, done, maxSeconds);
  }
  bool RunUntilLoaded(double maxSeconds = 60) {
    return RunUntil(
        [this] {
          return controller->currentState == WPPostsLoadingState::Success ||
                 controller->currentState == WPPostsLoadingState::Fail;
        },
        maxSeconds);
  }
  [[nodiscard]] std::vector<WPPostPreviewListItem*> Items() const {
    std::vector<WPPostPreviewListItem*> items;
    for (const auto& child : list->children()) {
      if (auto* item = child->GetComponent<WPPostPreviewListItem>()) items.push_back(item);
    }
    return items;
  }

  std::optional<ServiceScene> services;
  ServiceManager* service = nullptr;
  EventSystem* events = nullptr;
  WPPostsController* controller = nullptr;
  GameObject* list = nullptr;
  Animator* animator = nullptr;
  WPPostView* view = nullptr;
  OSlideshow* gallery = nullptr;
  ShareButtonTrigger* share = nullptr;

 private:
  Engine& engine_;
};

}  // namespace pelko::testing
