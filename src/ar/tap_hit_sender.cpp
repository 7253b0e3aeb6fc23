/*
 * Reports a click as a collision in which the collided object is the clicked one itself.
 */
#include "ar/tap_hit_sender.h"

namespace pelko {

void TapHitSender::OnPointerClick(PointerEventData& /*data*/) {
  GameObject* target = receiver.Get();
  if (!target) target = &gameObject();
  CollisionSenderStructure hit;
  hit.collided = &gameObject();
  SendCollisionMessage(*target, operation, hit);
}

}  // namespace pelko
