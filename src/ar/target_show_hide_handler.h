#pragma once
// A simpler per-target handler: shows its list while its page is found, hides it when the
// page is lost, with a showing flag shared by this class alone. It registers with its
// target's tracking component when started and stays registered.

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tracker/image_target.h"

namespace pelko {

class TargetShowHideHandler : public Behaviour {
 public:
  std::vector<Ref<GameObject>> toShowList;
  std::vector<Ref<GameObject>> toHideList;
  bool dontShowIfAnotherIsTracking = true;
  static inline bool isShowing = false;
  bool hideToShowListOnTrackingLost = true;
  Ref<ImageTargetBehaviour> mTrackableBehaviour;

  virtual void OnTrackingFound();
  virtual void OnTrackingLost();
  [[nodiscard]] static bool GetIsShowingState() { return isShowing; }
  static void SetIsShowing(bool show) { isShowing = show; }
  void OnTrackableStateChanged(TrackableStatus previous, TrackableStatus now);

  BOOST_DESCRIBE_CLASS(TargetShowHideHandler, (),
                       (toShowList, toHideList, dontShowIfAnotherIsTracking,
                        hideToShowListOnTrackingLost),
                       (), ())

 protected:
  void Start() override;
};

}  // namespace pelko
