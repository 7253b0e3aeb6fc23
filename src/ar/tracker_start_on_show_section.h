#pragma once
// Ties the tracker's camera to the AR section: while the section is hidden the camera is
// off; when it is shown (with `initOnEnable`, or on Init) the camera starts behind the
// loader box, and once the tracker reports that it runs the section's intro objects come in.
// A tracker that never starts (no camera, no permission) ends the wait after the setting
// ar.tracker_start_timeout (seconds, default 10): the loader closes and the reader is told.
//
//   start.trackerBehaviour = TrackerCamera::Instance;  start.Init();

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tracker/tracker_camera.h"

namespace pelko {

class TrackerStartOnShowSection : public Behaviour {
 public:
  static constexpr const char* kLoaderTitle = "Iniciando";
  static constexpr const char* kNoCameraTitle = "Cámara";
  static constexpr const char* kNoCameraMessage =
      "No se pudo iniciar la cámara. Revisa que esté conectada y que la aplicación tenga "
      "permiso para usarla.";
  static constexpr double kDefaultStartTimeout = 10;

  Ref<TrackerCamera> trackerBehaviour;
  float waitForInit = 1;
  std::vector<Ref<GameObject>> ShowAnimationObjects;
  std::vector<Ref<GameObject>> HideAnimationObjects;
  bool enableLoader = true;
  bool initOnEnable = false;

  void Init();

  BOOST_DESCRIBE_CLASS(TrackerStartOnShowSection, (),
                       (trackerBehaviour, waitForInit, ShowAnimationObjects, HideAnimationObjects,
                        enableLoader, initOnEnable, Init),
                       (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine InitProcess();
  void OpenLoader();
  void CloseLoader();

  bool loaderOpen_ = false;  // opened by this routine and not yet closed
};

}  // namespace pelko
