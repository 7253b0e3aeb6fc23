#pragma once
// Ties the AR section's 3D scenery to the section's visibility. The camera, the image
// targets and the virtual world are root objects of the scene (3D objects do not live under
// the canvas), and the main canvas draws an opaque backdrop that would cover them. While
// this behaviour's object is shown, `shownWithSection` is shown and `hiddenWithSection`
// hidden; when it is hidden (by a section change, or because the whole body is), both lists
// go back. So no 3D is drawn, and no camera runs, outside the section.
//
//   scenery.shownWithSection = {cameraRig, targets};
//   scenery.hiddenWithSection = {canvasBackdrop};

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"

namespace pelko {

class ARSectionScenery : public Behaviour {
 public:
  std::vector<Ref<GameObject>> shownWithSection;
  std::vector<Ref<GameObject>> hiddenWithSection;

  BOOST_DESCRIBE_CLASS(ARSectionScenery, (), (shownWithSection, hiddenWithSection), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pelko
