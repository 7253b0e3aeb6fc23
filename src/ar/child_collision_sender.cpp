#include "ar/child_collision_sender.h"

namespace pelko {

void ChildCollisionSender::SendCallbacks(GameObject& other) {
  sendCallbacksTo.collided = &other;
  // A copy: a receiver may change the record while the messages go out.
  const CollisionSenderStructure data = sendCallbacksTo;
  if (GameObject* from = data.from.Get()) SendCollisionMessage(*from, data.fromFunction, data);
  if (GameObject* collided = data.collided.Get()) {
    SendCollisionMessage(*collided, data.collidedFunction, data);
  }
  if (GameObject* extra = data.extraSender.Get()) {
    SendCollisionMessage(*extra, data.extraSenderFunction, data);
  }
}

}  // namespace pelko
