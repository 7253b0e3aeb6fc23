#pragma once
// The mini-game's tap: a click on this 3D object (through the camera's physics raycaster)
// sends the by-name message `operation` ("CollisionProcess" by default) to `receiver`, or
// to this object when none is set, as a contact would.

#include <string>

#include "ar/collision_message.h"
#include "platform/engine/component.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class TapHitSender : public Behaviour, public IPointerClickHandler {
 public:
  Ref<GameObject> receiver;
  std::string operation = "CollisionProcess";

  void OnPointerClick(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(TapHitSender, (), (receiver, operation), (), ())
};

}  // namespace pelko
