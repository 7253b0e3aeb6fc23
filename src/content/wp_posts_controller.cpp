#include "content/wp_posts_controller.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "content/feed_feedback.h"
#include "content/post_content_tag_fixer.h"
#include "content/wp_post_preview_list_item.h"
#include "content/wp_post_view.h"
#include "platform/anim/animator.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/log.h"
#include "platform/store/offline_cache.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/utf8.h"
#include "services/kept_answer.h"
#include "services/service_manager.h"
#include "services/wordpress_site.h"
#include "shell/loader_box.h"

namespace pelko {
namespace {

constexpr float kLoadDelaySeconds = 0.1f;
constexpr float kLoaderTriggerDelaySeconds = 0.1f;
constexpr float kItemIntervalSeconds = 0.5f;

ServiceAnswer WithUtf8Repaired(ServiceAnswer answer) {
  answer.body = Utf8Repaired(answer.body);
  return answer;
}

bool IsSlug(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80 || c == '%';
  });
}

std::string_view WithoutScheme(std::string_view url) {
  const std::size_t at = url.find("://");
  return at == std::string_view::npos ? url : url.substr(at + 3);
}

struct SitePost {
  std::string category, slug;
  friend bool operator==(const SitePost&, const SitePost&) = default;
};

// The category and post of an address of the site's public pages: "<base>/<category>/<post>/",
// http or https alike, a query or fragment ignored.
std::optional<SitePost> SitePostOf(std::string_view address, std::string_view base) {
  if (base.empty()) return std::nullopt;
  std::string_view rest = WithoutScheme(address);
  const std::string_view site = WithoutScheme(base);
  if (!rest.starts_with(site) || rest.size() == site.size() || rest[site.size()] != '/') {
    return std::nullopt;
  }
  rest.remove_prefix(site.size() + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view category = rest.substr(0, slash);
  const std::string_view slug = rest.substr(slash + 1);
  if (!IsSlug(category) || !IsSlug(slug) || category.starts_with("wp-")) return std::nullopt;
  return SitePost{std::string(category), std::string(slug)};
}

}  // namespace

WPPostsController::WPPostsController() {
  if (Result<std::string> url = WordpressSite::SiteUrl(WordpressSite::kPostsPath)) {
    postsUrl = std::move(*url);
  }
}

std::string WPPostsController::PostContentTagFixer(std::string_view content) {
  return pelko::PostContentTagFixer(content);
}

void WPPostsController::Start() {
  thisEventSystem = EventSystem::Current();
  if (loadOnStart) StartRoutine(ShowPostsLater());
}

void WPPostsController::OnEnable() {
  if (loadOnEnable && firstLoad) StartRoutine(ShowPostsLater());
}

Routine WPPostsController::ShowPostsLater() {
  co_await WaitForSeconds(kLoadDelaySeconds);
  ShowPosts();
}

void WPPostsController::ShowPosts() {
  ServiceManager* service = ServiceManager::Instance.Get();
  if (service == nullptr) {
    Log::Warning("Posts controller {}: no service runner, nothing loaded", gameObject().name());
    return;
  }
  if (service->currentServiceState == ConsultServiceState::FreeForUse) {
    StartRoutine(ProcessPosts(postCategory));
  }
}

void WPPostsController::ShowPosts(const std::string& category) {
  ServiceManager* service = ServiceManager::Instance.Get();
  if (service == nullptr) {
    Log::Warning("Posts controller {}: no service runner, nothing loaded", gameObject().name());
    return;
  }
  if (service->currentServiceState == ConsultServiceState::FreeForUse) {
    postCategory = category;
    StartRoutine(ProcessPosts(category));
  }
}

Routine WPPostsController::ProcessPosts(std::string category) {
  if (currentState == WPPostsLoadingState::Loading) co_return;
  currentState = WPPostsLoadingState::Loading;
  if (!thisEventSystem.Get()) thisEventSystem = EventSystem::Current();
  if (EventSystem* events = thisEventSystem.Get()) events->gameObject().SetActive(false);

  if (GameObject* container = postsContainer.Get()) container->SetActive(true);
  if (GameObject* failed = failedLoadGameObject.Get()) failed->SetActive(false);
  if (firstLoad) {
    if (GameObject* placeholder = firstLoadGameObject.Get()) placeholder->SetActive(true);
  }
  if (useLoaderBox) {
    if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->OpenLoaderBox(loadingText);
  }
  if (useLoaderAnimator) {
    while (!LoaderAnimatorReady(thisLoaderAnimator)) co_await NextFrame();
    co_await WaitForSeconds(kLoaderTriggerDelaySeconds);
    if (Animator* loader = thisLoaderAnimator.Get()) loader->SetTrigger(loaderAnimation);
  }

  ServiceManager* service = ServiceManager::Instance.Get();
  if (postsUrl.empty() || service == nullptr) {
    // Without the site's address (or a runner) there is nothing to ask: the same outcome
    // as a request that failed.
    Log::Error("Posts controller {}: {}", gameObject().name(),
               postsUrl.empty() ? "no posts address (setting site.base_url)" : "no service runner");
    FailLoad(onFailGettingPostsAlertMessageContent);
    EndRun();
    co_return;
  }

  const std::string url = postsUrl + category;
  // Offline, the category's last good answer stands in for the one that did not come, at
  // once and under the banner: with posts to show, the reader is not stopped by a retry
  // question (pulling the list down asks again). A fresh answer replaces the kept one once
  // it has been read. With nothing kept, the runner's pop-ups and retries apply.
  const std::string keptKey = "posts:" + url;
  Task<KeptOrFreshAnswer> asking = SendKeptOffline(*service, url, keptKey);
  KeptOrFreshAnswer got = co_await asking;
  ServiceAnswer& answer = got.answer;
  const bool fromKept = got.fromKept;
  // Reading the answer consumes it; what is kept is the body as it came.
  const std::string fresh = answer.ok && !fromKept ? answer.body : std::string();
  if (!answer.ok) {
    FailLoad(onFailGettingPostsAlertMessageContent);
  } else if (answer.body == kNoPostsAnswer) {
    if (!fromKept) OfflineCache::Keep(keptKey, fresh);
    ShowOfflineBanner(fromKept);
    ShowFeedAlert("Alert", "The category doesn't have posts");
    currentState = WPPostsLoadingState::Fail;
  } else if (Result<PostsServiceDataRoot> posts =
                 // One post with a broken character must not cost the reader the whole
                 // list (the JSON parser refuses ill-formed UTF-8): repair, then read.
             ReadAnswer<PostsServiceDataRoot>(WithUtf8Repaired(std::move(answer)), url);
             !posts) {
    // An answer the records cannot hold is a failed load, not an empty list: the old list
    // stays on screen.
    FailLoad(posts.error());
  } else {
    if (!fromKept) OfflineCache::Keep(keptKey, fresh);
    ShowOfflineBanner(fromKept);
    postsList = std::move(*posts);
    shownPostIndex_ = -1;  // a new list: the open post has no place in it
    ClearListForReload();
    co_await NextFrame();
    co_await BuildList();
    if (firstLoad) {
      firstLoad = false;
      if (GameObject* placeholder = firstLoadGameObject.Get()) placeholder->SetActive(false);
    }
    currentState = WPPostsLoadingState::Success;
  }
  EndRun();
}

void WPPostsController::ShowOfflineBanner(bool shown) {
  if (GameObject* banner = offlineBanner.Get()) banner->SetActive(shown);
}

void WPPostsController::FailLoad(const std::string& content) {
  ShowFeedAlert(onFailGettingPostsAlertMessageTittle, content);
  onFailGettingPosts.Invoke();
  currentState = WPPostsLoadingState::Fail;
  // Before any list was built the placeholder says the posts are coming: say instead that
  // they did not, with the way to ask again.
  if (firstLoad) {
    if (GameObject* placeholder = firstLoadGameObject.Get()) placeholder->SetActive(false);
  }
  if (GameObject* failed = failedLoadGameObject.Get()) failed->SetActive(true);
}

void WPPostsController::ClearListForReload() {
  GameObject* list = postsPreviewList.Get();
  if (list == nullptr) return;
  std::vector<GameObject*> doomed;
  for (const auto& child : list->children()) {
    if (child->name() == kDragForRefreshChildName) continue;
    const bool kept =
        std::any_of(dontDestroyGameObjectsOnClear.begin(), dontDestroyGameObjectsOnClear.end(),
                    [&](const Ref<GameObject>& keep) { return keep.Get() == child.get(); });
    if (!kept) doomed.push_back(child.get());
  }
  for (GameObject* child : doomed) Destroy(*child);
}

Routine WPPostsController::BuildList() {
  // Every post is cleaned on a worker first, while the frames (and the loader) go on; then
  // the items appear at their steady pace.
  std::vector<std::string> contents;
  for (const PostsServiceData& post : postsList.rootObject) contents.push_back(post.post_content);
  using Cleaned =
      std::pair<std::vector<std::string>, std::vector<std::vector<TopLevelLinkAddress>>>;
  std::future<Cleaned> cleaned =
      std::async(std::launch::async, [clean = contentCleaner, contents = std::move(contents)] {
        Cleaned out;
        for (const std::string& content : contents) {
          out.first.push_back(clean(content));
          out.second.push_back(FindTopLevelLinkAddresses(content));
        }
        return out;
      });
  while (cleaned.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    co_await NextFrame();
  }
  auto [texts, addresses] = cleaned.get();
  if (texts.size() != postsList.rootObject.size()) co_return;  // the list was emptied meanwhile
  for (std::size_t i = 0; i < postsList.rootObject.size(); ++i) {
    postsList.rootObject[i].post_content = std::move(texts[i]);
  }
  linkAddresses_ = std::move(addresses);

  for (std::size_t i = 0; i < postsList.rootObject.size(); ++i) {
    GameObject* prefab = postPreviewPrefab.Get();
    GameObject* list = postsPreviewList.Get();
    if (prefab == nullptr || list == nullptr) {
      Log::Error("Posts controller {}: no item template or list to fill", gameObject().name());
      co_return;
    }
    GameObject& clone = Instantiate(*prefab, list, true);
    clone.SetActive(true);
    clone.transform().localScale = Vec3::One();
    const PostsServiceData& post = postsList.rootObject[i];
    if (auto* item = clone.GetComponent<WPPostPreviewListItem>()) {
      item->Init(this, static_cast<std::int32_t>(i), post.post_title, post.post_content,
                 post.post_author, post.post_date, post.featured_image_thumbnail);
    } else {
      Log::Error("Posts controller {}: item template {} has no WPPostPreviewListItem",
                 gameObject().name(), prefab->name());
    }
    co_await WaitForSeconds(kItemIntervalSeconds);
  }
}

void WPPostsController::EndRun() {
  // The answer is read: the runner need not keep it up for pollers.
  if (ServiceManager* service = ServiceManager::Instance.Get();
      service && !ServiceBusy(service->currentServiceState)) {
    service->currentServiceState = ConsultServiceState::FreeForUse;
  }
  if (useLoaderBox) {
    if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
  }
  if (useLoaderAnimator) {
    if (Animator* loader = thisLoaderAnimator.Get()) loader->SetTrigger(loaderEndAnimation);
  }
  if (EventSystem* events = thisEventSystem.Get()) events->gameObject().SetActive(true);
}

void WPPostsController::ShowPostView(std::int32_t postIndex) {
  WPPostView* view = postView.Get();
  if (view == nullptr || view->gameObject().activeSelf()) return;
  StartRoutine(ProcessPostView(postIndex));
}

Routine WPPostsController::ProcessPostView(std::int32_t postIndex) {
  WPPostView* view = postView.Get();
  if (view == nullptr) co_return;
  if (postIndex < 0 || static_cast<std::size_t>(postIndex) >= postsList.rootObject.size()) {
    // An item left from an older list may name a post the new list lacks.
    Log::Warning("Posts controller {}: no post {} in a list of {}", gameObject().name(), postIndex,
                 postsList.rootObject.size());
    co_return;
  }
  view->gameObject().SetActive(true);
  FillPostView(*view, postIndex);
  co_await NextFrame();
}

void WPPostsController::FillPostView(WPPostView& view, std::int32_t postIndex) {
  shownPostIndex_ = postIndex;
  const auto index = static_cast<std::size_t>(postIndex);
  const PostsServiceData& post = postsList.rootObject[index];
  view.contentLinkAddresses =
      index < linkAddresses_.size() ? linkAddresses_[index] : std::vector<TopLevelLinkAddress>{};
  view.Init(post.post_title, post.post_content, post.post_author, post.post_date,
            HeaderImageOf(post), post.gallery_in_post, post.post_link);
}

void WPPostsController::ShowNextPost() {
  ShowNeighbourPost(1);
}

void WPPostsController::ShowPreviousPost() {
  ShowNeighbourPost(-1);
}

void WPPostsController::ShowNeighbourPost(std::int32_t step) {
  WPPostView* view = postView.Get();
  if (view == nullptr || !view->gameObject().activeInHierarchy() || shownPostIndex_ < 0) return;
  const std::int32_t next = shownPostIndex_ + step;
  if (next < 0 || static_cast<std::size_t>(next) >= postsList.rootObject.size()) return;
  FillPostView(*view, next);
}

std::string WPPostsController::SiteBaseUrl() const {
  if (!postsUrl.ends_with(WordpressSite::kPostsPath)) return {};
  return postsUrl.substr(0, postsUrl.size() - WordpressSite::kPostsPath.size());
}

bool WPPostsController::IsSitePostAddress(const std::string& address) const {
  return SitePostOf(address, SiteBaseUrl()).has_value();
}

void WPPostsController::ShowLinkedPost(const std::string& address) {
  const std::string base = SiteBaseUrl();
  const std::optional<SitePost> wanted = SitePostOf(address, base);
  if (!wanted) return;
  WPPostView* view = postView.Get();
  if (view == nullptr) return;
  for (std::size_t i = 0; i < postsList.rootObject.size(); ++i) {
    if (SitePostOf(postsList.rootObject[i].post_link, base) == wanted) {
      view->gameObject().SetActive(true);
      FillPostView(*view, static_cast<std::int32_t>(i));
      return;
    }
  }
  // The view runs the request: the feed's own section is hidden while a post shows.
  view->StartRoutine(LinkedPostProcess(this, wanted->category, wanted->slug));
}

// The feed's own request for the post's category; the post found in it by its address.
Routine WPPostsController::LinkedPostProcess(Ref<WPPostsController> feed, std::string category,
                                             std::string slug) {
  ServiceManager* service = ServiceManager::Instance.Get();
  if (service == nullptr || !feed || feed->postsUrl.empty()) co_return;
  const std::string url = feed->postsUrl + category;
  Task<ServiceAnswer> request = service->Send(ServiceRequest::Get(url, true));
  ServiceAnswer answer = co_await request;
  if (ServiceManager* runner = ServiceManager::Instance.Get();
      runner && !ServiceBusy(runner->currentServiceState)) {
    runner->currentServiceState = ConsultServiceState::FreeForUse;
  }
  if (!answer.ok || !feed) co_return;  // the runner has told the reader already
  std::optional<PostsServiceData> found;
  if (answer.body != kNoPostsAnswer) {
    if (Result<PostsServiceDataRoot> posts =
            ReadAnswer<PostsServiceDataRoot>(WithUtf8Repaired(std::move(answer)), url)) {
      const SitePost wanted{category, slug};
      for (PostsServiceData& post : posts->rootObject) {
        if (SitePostOf(post.post_link, feed->SiteBaseUrl()) == wanted) found = std::move(post);
      }
    }
  }
  WPPostView* view = feed->postView.Get();
  if (!found || view == nullptr) {
    ShowFeedAlert(feed->postNotFoundTitle, feed->postNotFoundMessage);
    co_return;
  }
  feed->shownPostIndex_ = -1;  // not a post of the list: swipes have no neighbours for it
  view->contentLinkAddresses = FindTopLevelLinkAddresses(found->post_content);
  view->gameObject().SetActive(true);
  view->Init(found->post_title, feed->contentCleaner(found->post_content), found->post_author,
             found->post_date, HeaderImageOf(*found), found->gallery_in_post, found->post_link);
}

void WPPostsController::PostsClearAndReset() {
  postsList = {};
  linkAddresses_.clear();
  shownPostIndex_ = -1;
  if (GameObject* list = postsPreviewList.Get()) {
    std::vector<GameObject*> doomed;
    for (const auto& child : list->children()) doomed.push_back(child.get());
    for (GameObject* child : doomed) Destroy(*child);
  }
  if (GameObject* container = postsContainer.Get()) container->SetActive(true);
}

void WPPostsController::HistoryCheck() {
  StartRoutine(HistoryCheckProcess());
}

Routine WPPostsController::HistoryCheckProcess() {
  GameObject* closing = nullptr;
  if (WPPostView* view = postView.Get(); view != nullptr && view->gameObject().activeSelf()) {
    closing = &view->gameObject();
  } else {
    closing = postsContainer.Get();
  }
  if (closing == nullptr) co_return;
  Ref<GameObject> closed = closing;
  if (auto* animator = closing->GetComponent<Animator>()) animator->SetTrigger("Hide");
  while (closed.Get() != nullptr && closed->activeSelf()) co_await NextFrame();
  currentState = WPPostsLoadingState::FreeForUse;
}

}  // namespace pelko
