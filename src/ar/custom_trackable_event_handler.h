#pragma once
// A per-target handler for content that is drawn, hit and laid out below the target: when
// the page is found it shows the environment object and switches on every drawing,
// collision and UI canvas component under the target (hidden objects included); when the
// page is lost it does the opposite.

#include <boost/describe.hpp>

#include "platform/engine/engine.h"
#include "platform/tracker/image_target.h"

namespace pelko {

class CustomTrackableEventHandler : public Behaviour {
 public:
  Ref<GameObject> EnviromentRA;
  Ref<ImageTargetBehaviour> mTrackableBehaviour;

  virtual void OnTrackingFound();
  virtual void OnTrackingLost();
  void ActivedEnviromentRA();
  void InactivedEnviromentRA();
  void OnTrackableStateChanged(TrackableStatus previous, TrackableStatus now);

  BOOST_DESCRIBE_CLASS(CustomTrackableEventHandler, (),
                       (EnviromentRA, ActivedEnviromentRA, InactivedEnviromentRA), (), ())

 protected:
  void Start() override;

 private:
  void SwitchContent(bool enabled);
};

}  // namespace pelko
