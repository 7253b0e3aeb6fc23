#pragma once
// The strip of the site's author portraits: fetches the authors from the site (or takes a
// list handed to it), makes one slide per author in a slideshow whose portraits are
// downloaded one by one, and fires OnReadyEvent once the strip is filled. UI input is off
// (the input dispatcher's object hidden) and a loader animation plays while it works.
//
//   strip.thisSlideshow = &portraits;   // started: loads from `endPoint`
//   strip.LoadThumbnails();             // forced reload from the site, e.g. a refresh
//   strip.LoadThumbnails(authors, false);  // ignored while CanLoadData(false) holds
//
// One load at a time: every LoadThumbnails stops the running one before starting its own.
// A load waits for the service runner to be free and leaves freeing it to the runner's own
// release. Ownership: the strip owns `thumbnails`; the slideshow owns the slides.

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "content/wp_slidershow_thumbnails_structure.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "services/image_file.h"

namespace pelko {

class Animator;
class EventSystem;
class OSlideshow;

class WPSlidershowThumbnails : public Behaviour {
 public:
  WPSlidershowThumbnails();

  bool loadOnStart = true;
  bool loadOnEnable = false;
  bool canLoadData = true;
  float waitForInit = 0;
  Ref<EventSystem> thisEventSystem;
  Ref<OSlideshow> thisSlideshow;
  bool useLoaderAnimator = false;
  Ref<Animator> thisLoaderAnimator;
  std::string loaderAnimation = "Blink";
  std::string loaderEndAnimation = "Idle";
  // The site's base URL (setting site.base_url) + the authors path; empty (and logged
  // when a load needs it) without the setting.
  std::string endPoint;
  bool loadEventOnStart = false;
  EventList<> OnStartEvent;
  bool loadEventOnEnable = false;
  EventList<> OnEnableEvent;
  bool loadEventOnReady = false;
  EventList<> OnReadyEvent;
  WPSlidershowThumbnailsRoot thumbnails;

  // Forced reload from the site: opens the gate, drops the list, restarts the load.
  void LoadThumbnails();
  // Loads `thumbnailsList` (none: fetched from the site). Without `forceLoadData` nothing
  // happens while the gate is closed; with it the gate opens.
  void LoadThumbnails(std::optional<std::vector<WPSlidershowThumbnailsStructure>> thumbnailsList,
                      bool forceLoadData);
  void CanLoadData(bool can);

  // The slideshow's records for a list of authors: id, name as name and title, portrait
  // address as path, each marked as still to be downloaded.
  [[nodiscard]] static std::vector<ImageFile> AuthorImages(
      const std::vector<WPSlidershowThumbnailsStructure>& authors);

  // True while a load routine runs (from LoadThumbnails to its end).
  [[nodiscard]] bool loading() const { return IsRunning(load_); }

  BOOST_DESCRIBE_CLASS(WPSlidershowThumbnails, (),
                       (loadOnStart, loadOnEnable, canLoadData, waitForInit, thisEventSystem,
                        thisSlideshow, useLoaderAnimator, thisLoaderAnimator, loaderAnimation,
                        loaderEndAnimation, endPoint, loadEventOnStart, OnStartEvent,
                        loadEventOnEnable, OnEnableEvent, loadEventOnReady, OnReadyEvent,
                        thumbnails, (void())LoadThumbnails, CanLoadData),
                       (), ())

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RestartLoad();
  Routine LoadThumbnailsProcess();
  // Fills `thumbnails` from the site; left without a list on failure or when the site has
  // no authors (alerted).
  Routine FetchThumbnails();
  void EndLoad();

  RoutineHandle load_;
  bool loadUnfinished_ = false;  // input is off and the loader plays until EndLoad
};

}  // namespace pelko
