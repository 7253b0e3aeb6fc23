/*
 * Loads a list of authors and turns it into slides, one per author. The entry points only set or
 * drop the list and then go through RestartLoad, which replaces the running coroutine. That
 * coroutine switches input off, waits, fetches only when no list was handed over, and passes the
 * records to the slideshow. EndLoad gives input back, whether the coroutine reached its end or
 * OnDisable cut it short.
 */
#include "content/wp_slidershow_thumbnails.h"

#include <string_view>
#include <utility>

#include "content/feed_feedback.h"
#include "content/o_slideshow.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/store/offline_cache.h"
#include "platform/widgets/event_system.h"
#include "services/kept_answer.h"
#include "services/service_manager.h"
#include "services/wordpress_site.h"

namespace pelko {
namespace {

constexpr float kLoaderTriggerDelaySeconds = 0.1f;
constexpr std::string_view kNothingToShowAnswer = R"({"rootObject":false})";

}  // namespace

WPSlidershowThumbnails::WPSlidershowThumbnails() {
  // Without the setting endPoint stays empty, which FetchThumbnails tests before it sends
  // anything.
  if (Result<std::string> url = WordpressSite::SiteUrl(WordpressSite::kAuthorsThumbnailsPath)) {
    endPoint = std::move(*url);
  }
}

std::vector<ImageFile> WPSlidershowThumbnails::AuthorImages(
    const std::vector<WPSlidershowThumbnailsStructure>& authors) {
  std::vector<ImageFile> images;
  images.reserve(authors.size());
  for (const WPSlidershowThumbnailsStructure& author : authors) {
    ImageFile image;
    image.id = author.id;
    image.name = author.name;
    image.title = author.name;
    image.path = author.image;
    image.needLoadTexture = true;
    images.push_back(std::move(image));
  }
  return images;
}

void WPSlidershowThumbnails::Start() {
  thisEventSystem = EventSystem::Current();
  // Passing no list also drops one already held in `thumbnails`, so this load goes to the site; a
  // closed gate stops it before that.
  if (loadOnStart) LoadThumbnails(std::nullopt, false);
  if (loadEventOnStart && OnStartEvent.HasPersistentEntries()) OnStartEvent.Invoke();
}

void WPSlidershowThumbnails::OnEnable() {
  if (loadOnEnable) LoadThumbnails(std::nullopt, false);
  if (loadEventOnEnable && OnEnableEvent.HasPersistentEntries()) OnEnableEvent.Invoke();
}

void WPSlidershowThumbnails::OnDisable() {
  // Routines stop with the object: a load cut short here would otherwise leave the whole
  // interface without input.
  StopRoutine(load_);
  // The flag limits this to a load that was cut short. An idle strip being hidden must not fire
  // the loader's end trigger or switch on input that something else turned off.
  if (loadUnfinished_) EndLoad();
}

void WPSlidershowThumbnails::LoadThumbnails() {
  canLoadData = true;
  thumbnails.rootObject.reset();
  RestartLoad();
}

void WPSlidershowThumbnails::LoadThumbnails(
    std::optional<std::vector<WPSlidershowThumbnailsStructure>> thumbnailsList,
    bool forceLoadData) {
  if (forceLoadData) {
    // The gate stays open afterwards, so later unforced calls load too.
    canLoadData = true;
  } else if (!canLoadData) {
    return;
  }
  thumbnails.rootObject = std::move(thumbnailsList);
  RestartLoad();
}

void WPSlidershowThumbnails::CanLoadData(bool can) {
  canLoadData = can;
}

void WPSlidershowThumbnails::RestartLoad() {
  // Two coroutines at once would both fill the slideshow, and the first to finish would give input
  // back while the other still worked.
  StopRoutine(load_);
  load_ = StartRoutine(LoadThumbnailsProcess());  // refused (logged) while the strip is hidden
}

Routine WPSlidershowThumbnails::LoadThumbnailsProcess() {
  loadUnfinished_ = true;
  if (!thisEventSystem.Get()) thisEventSystem = EventSystem::Current();
  if (EventSystem* events = thisEventSystem.Get()) events->gameObject().SetActive(false);
  co_await NextFrame();
  co_await WaitForSeconds(waitForInit);

  // An Animator drops its pending triggers in OnEnable unless it keeps its state, so a trigger set
  // before the loader is up could be lost.
  if (useLoaderAnimator) {
    while (!LoaderAnimatorReady(thisLoaderAnimator)) co_await NextFrame();
    co_await WaitForSeconds(kLoaderTriggerDelaySeconds);
    if (Animator* loader = thisLoaderAnimator.Get()) loader->SetTrigger(loaderAnimation);
  }

  if (!thumbnails.rootObject) co_await FetchThumbnails();

  // Still without a list after a failed fetch: the slides stay as they were and OnReadyEvent does
  // not fire. An empty array does count as a list.
  if (thumbnails.rootObject) {
    if (OSlideshow* slideshow = thisSlideshow.Get()) {
      slideshow->AddImagesAndUpdate(AuthorImages(*thumbnails.rootObject), false, true);
      if (loadEventOnReady && OnReadyEvent.HasPersistentEntries()) OnReadyEvent.Invoke();
    } else {
      Log::Error("Author strip {}: no slideshow to fill", gameObject().name());
    }
  }
  // Failures inside FetchThumbnails return to the coroutine above, so they reach this line as
  // well.
  EndLoad();
}

Routine WPSlidershowThumbnails::FetchThumbnails() {
  if (endPoint.empty()) {
    Log::Error("Author strip {}: no authors address (setting site.base_url)", gameObject().name());
    co_return;
  }
  ServiceManager* runner = ServiceManager::Instance.Get();
  if (runner == nullptr) {
    Log::Error("Author strip {}: no service runner, nothing loaded", gameObject().name());
    co_return;
  }
  // Offline, the portraits last seen stand in at once, without the runner's pop-ups (the
  // feed's banner tells the reader); with none kept the runner's pop-ups and retries apply.
  // Sent once the runner is free; the answer is this request's own.
  const std::string keptKey = "authors:" + endPoint;
  Task<KeptOrFreshAnswer> asking = SendKeptOffline(*runner, endPoint, keptKey);
  KeptOrFreshAnswer got = co_await asking;
  const ServiceAnswer& answer = got.answer;
  const bool fromKept = got.fromKept;
  if (!answer.ok) co_return;
  if (answer.body == kNothingToShowAnswer) {
    ShowFeedAlert("Alert", "The category doesn't have posts");
    co_return;
  }
  Result<WPSlidershowThumbnailsRoot> authors =
      ReadAnswer<WPSlidershowThumbnailsRoot>(answer, endPoint);
  if (!authors) {
    // An answer the records cannot hold leaves the strip as it was, like a failed request.
    ShowFeedAlert("Alert", authors.error());
    co_return;
  }
  // Kept only once it has parsed, so an unreadable answer cannot replace a good one; an answer
  // that came from the cache is not written back.
  if (!fromKept) OfflineCache::Keep(keptKey, answer.body);
  thumbnails = std::move(*authors);
}

void WPSlidershowThumbnails::EndLoad() {
  // Cleared so that a later OnDisable does not end the same load twice.
  loadUnfinished_ = false;
  if (useLoaderAnimator) {
    if (Animator* loader = thisLoaderAnimator.Get()) loader->SetTrigger(loaderEndAnimation);
  }
  if (EventSystem* events = thisEventSystem.Get()) events->gameObject().SetActive(true);
}

}  // namespace pelko
