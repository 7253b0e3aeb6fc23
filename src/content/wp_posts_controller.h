#pragma once
// The news feed: asks the site for the posts of one category, cleans every post's HTML
// into the labels' rich text, fills a list with one preview item per post (one every
// 0.5 s, in the server's order) and opens the detail view of a pressed item. While it
// loads, UI input is off (the input dispatcher's object is hidden), a loader shows, and
// failures end in an alert. A plain scene behaviour, not a manager.
//
//   auto& feed = panel.AddComponent<WPPostsController>();
//   feed.postsPreviewList = &list;  feed.postPreviewPrefab = &itemTemplate;
//   feed.postView = &view;          // started: loads postCategory 0.1 s later
//   ... a category tab bound in the scene: feed.ShowPosts("eventos");
//
// Ownership: the list items it creates are children of `postsPreviewList` and live until
// the next successful load (or PostsClearAndReset); they refer to posts by index into
// `postsList`. Everything else is the scene's.

#include <boost/describe.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/posts_service_data.h"
#include "content/top_level_links.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"

namespace pelko {

class Animator;
class EventSystem;
class WPPostView;

enum class WPPostsLoadingState : std::int32_t {
  Unknown = 0,
  FreeForUse = 1,
  Loading = 2,
  Success = 3,
  Fail = 4,
};
BOOST_DESCRIBE_ENUM(WPPostsLoadingState, Unknown, FreeForUse, Loading, Success, Fail)

class WPPostsController : public Behaviour {
 public:
  // The child of the list that a reload keeps: the pull-to-refresh indicator.
  static constexpr std::string_view kDragForRefreshChildName = "DragForRefreshIconImageContainer";
  static constexpr std::string_view kNoPostsAnswer = R"({"rootObject":false})";

  WPPostsController();

  Ref<GameObject> postsContainer;
  Ref<GameObject> postsPreviewList;
  Ref<GameObject> postPreviewPrefab;
  Ref<EventSystem> thisEventSystem;
  std::vector<Ref<GameObject>> dontDestroyGameObjectsOnClear;
  bool loadOnStart = true;
  bool loadOnEnable = false;
  WPPostsLoadingState currentState = WPPostsLoadingState::Unknown;
  std::string loadingText = "Cargando";
  bool firstLoad = true;
  Ref<GameObject> firstLoadGameObject;
  // The site's base URL (setting site.base_url) + the posts path; empty (and logged when
  // a load starts) without the setting.
  std::string postsUrl;
  std::string postCategory = "All";
  PostsServiceDataRoot postsList;
  bool useLoaderBox = false;
  bool useLoaderAnimator = true;
  Ref<Animator> thisLoaderAnimator;
  std::string loaderAnimation = "Blink";
  std::string loaderEndAnimation = "Idle";
  EventList<> onFailGettingPosts;
  std::string onFailGettingPostsAlertMessageTittle = "Network";
  std::string onFailGettingPostsAlertMessageContent =
      "Connectivity error, check that you are connected to the internet.";
  Ref<WPPostView> postView;
  // Shown in the feed when a load fails (hidden when the next begins, and the first-load
  // placeholder hidden while it shows); its "Reintentar" button binds ShowPosts.
  Ref<GameObject> failedLoadGameObject;
  // Shown while the list is the one kept from the last good answer (the site could not be
  // reached); a load that succeeds hides it. Answers are kept only with the offline cache.
  Ref<GameObject> offlineBanner;

  // Loads `postCategory` when the service runner is free; dropped silently otherwise.
  void ShowPosts();
  // The same for `category`, which stays in `postCategory` for later loads.
  void ShowPosts(const std::string& category);
  // Scene-bindable name of ShowPosts(category) (an operation name binds one overload).
  void ShowPostsOfCategory(const std::string& category) { ShowPosts(category); }
  // Opens the detail view of post `postIndex`; nothing while the view is showing.
  void ShowPostView(std::int32_t postIndex);
  // While the detail view shows: the next or the previous post of the list in its place (a
  // swipe left or right); nothing at either end of the list.
  void ShowNextPost();
  void ShowPreviousPost();
  // The site's own address (postsUrl without the posts path), empty without one.
  [[nodiscard]] std::string SiteBaseUrl() const;
  // Whether `address` is the public page of a post of this site: the site's address, then
  // /<category>/<post>/ (a query or a fragment after it is allowed).
  [[nodiscard]] bool IsSitePostAddress(const std::string& address) const;
  // Shows the post of the site at `address` in the detail view: from the list when it holds
  // it, else from the answer of its category, asked of the site. A post the site does not
  // have ends in the alert postNotFoundTitle / postNotFoundMessage.
  void ShowLinkedPost(const std::string& address);
  std::string postNotFoundTitle = "Noticia";
  std::string postNotFoundMessage = "No encontramos esa noticia en el sitio.";

  // Empties the posts and destroys every child of the list, kept ones included.
  void PostsClearAndReset();
  // Closes the detail view (or the whole feed) with "Hide"; free for use once it is gone.
  void HistoryCheck();

  [[nodiscard]] static std::string PostContentTagFixer(std::string_view content);
  // What cleans each post's text before the list is built, on a worker thread: a long post
  // (megabytes of markup) takes seconds, and the frames go on meanwhile. Tests replace it.
  std::function<std::string(std::string)> contentCleaner = [](std::string content) {
    return PostContentTagFixer(content);
  };

  BOOST_DESCRIBE_CLASS(WPPostsController, (),
                       (postsContainer, postsPreviewList, postPreviewPrefab, thisEventSystem,
                        dontDestroyGameObjectsOnClear, loadOnStart, loadOnEnable, currentState,
                        loadingText, firstLoad, firstLoadGameObject, postsUrl, postCategory,
                        useLoaderBox, useLoaderAnimator, thisLoaderAnimator, loaderAnimation,
                        loaderEndAnimation, onFailGettingPosts,
                        onFailGettingPostsAlertMessageTittle, onFailGettingPostsAlertMessageContent,
                        postView, failedLoadGameObject, offlineBanner, postNotFoundTitle,
                        postNotFoundMessage, (void())ShowPosts, ShowPostsOfCategory, ShowPostView,
                        ShowNextPost, ShowPreviousPost, PostsClearAndReset, HistoryCheck),
                       (), ())

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  Routine ShowPostsLater();
  Routine ProcessPosts(std::string category);
  Routine ProcessPostView(std::int32_t postIndex);
  Routine HistoryCheckProcess();
  static Routine LinkedPostProcess(Ref<WPPostsController> feed, std::string category,
                                   std::string slug);
  Routine BuildList();
  void ClearListForReload();
  // The end of a failed load: the alert, the scene's list, the failure row.
  void FailLoad(const std::string& content);
  void EndRun();
  void ShowOfflineBanner(bool shown);
  // Fills the view with post `postIndex` of the list (which must hold it).
  void FillPostView(WPPostView& view, std::int32_t postIndex);
  void ShowNeighbourPost(std::int32_t step);

  std::int32_t shownPostIndex_ = -1;
  // The addresses the clean-up took out of each post of postsList, by index.
  std::vector<std::vector<TopLevelLinkAddress>> linkAddresses_;
};

}  // namespace pelko
