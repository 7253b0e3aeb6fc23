#pragma once
// Turns the physics contacts of a child object into by-name messages: on entering a
// trigger and on a collision (2D and 3D alike), `fromFunction` goes to `from`, then
// `collidedFunction` to the object touched, then `extraSenderFunction` to `extraSender`
// when there is one, each with the record as its argument.

#include "ar/collision_message.h"
#include "platform/physics/collider.h"

namespace pelko {

class ChildCollisionSender : public Behaviour, public ContactListener {
 public:
  CollisionSenderStructure sendCallbacksTo;

  void SendCallbacks(GameObject& other);
  void OnTriggerEnter(Collider& other) override { SendCallbacks(other.gameObject()); }
  void OnCollisionEnter(Collider& other) override { SendCallbacks(other.gameObject()); }

  BOOST_DESCRIBE_CLASS(ChildCollisionSender, (), (sendCallbacksTo), (), ())
};

}  // namespace pelko
