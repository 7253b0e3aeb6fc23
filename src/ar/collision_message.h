#pragma once
// By-name messages that carry a contact's record: the operation of that name is called on
// every behaviour of the object that has one; an object with no such operation ignores
// the message (nothing is logged, nothing fails).
//
//   SendCollisionMessage(target, "CollisionProcess", record);

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace pelko {

struct CollisionSenderStructure {
  Ref<GameObject> from;
  std::string fromFunction;
  std::string sendToFrom;
  Ref<GameObject> collided;
  std::string collidedFunction;
  std::string sendToCollided;
  Ref<GameObject> extraSender;
  std::string extraSenderFunction;
  std::string sendToExtraSender;
};
BOOST_DESCRIBE_STRUCT(CollisionSenderStructure, (),
                      (from, fromFunction, sendToFrom, collided, collidedFunction, sendToCollided,
                       extraSender, extraSenderFunction, sendToExtraSender))

// Implemented by behaviours that take collision messages; true when `operation` is theirs.
class CollisionMessageReceiver {
 public:
  virtual ~CollisionMessageReceiver() = default;
  virtual bool ReceiveCollisionMessage(std::string_view operation,
                                       const CollisionSenderStructure& data) = 0;
};

void SendCollisionMessage(GameObject& target, std::string_view operation,
                          const CollisionSenderStructure& data);

}  // namespace pelko
