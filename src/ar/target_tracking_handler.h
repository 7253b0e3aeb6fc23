#pragma once
// The full per-target handler of the AR pages. Registered with its target's tracking
// component, it shows the target's content when the page is found (moving the listed
// content under the target first) and hides it when the page is lost. One class-wide flag
// says that some target's content is showing: while it is set, other targets with
// `dontShowIfAnotherIsTracking` keep theirs hidden. The class also remembers whether the
// target found now is the one seen last (GetIfIsSameTrack).
//
//   handler.toShowList = {&content};
//   handler.onTrackingFoundEvents.AddListener([] { ... });

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/tracker/image_target.h"

namespace pelko {

class TargetTrackingHandler : public Behaviour {
 public:
  Ref<ImageTargetBehaviour> mTrackableBehaviour;
  TrackableStatus m_PreviousStatus = TrackableStatus::NoPose;
  TrackableStatus m_NewStatus = TrackableStatus::NoPose;
  std::vector<Ref<Transform>> attachContentOnShow;
  std::vector<Ref<GameObject>> toShowList;
  EventList<> onTrackingFoundEvents;
  std::vector<Ref<GameObject>> toHideList;
  EventList<> onTrackingLostEvents;
  bool dontShowIfAnotherIsTracking = true;
  static inline bool isShowing = false;
  // The name of the last report that differed from the one before; no name is a value too.
  static inline std::optional<std::string> lastTrackableName = std::string();
  static inline bool isSameTrack = false;
  static inline Ref<GameObject> currentTargetObject;
  bool hideToShowListOnTrackingLost = true;

  void Setup();
  void OnTracking(bool found, const std::optional<std::string>& trackedName);
  void CheckIfIsSameTrack(const std::optional<std::string>& trackedName);
  [[nodiscard]] static bool GetIfIsSameTrack() { return isSameTrack; }
  void OnTrackableStateChanged(TrackableStatus previous, TrackableStatus now);

  BOOST_DESCRIBE_CLASS(TargetTrackingHandler, (),
                       (attachContentOnShow, toShowList, onTrackingFoundEvents, toHideList,
                        onTrackingLostEvents, dontShowIfAnotherIsTracking,
                        hideToShowListOnTrackingLost, Setup),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowContent();
  void HideContent();
};

}  // namespace pelko
