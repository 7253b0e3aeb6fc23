/*
 * Offers a named message to the enabled receivers on one object, working from a list gathered
 * before the first call so that changes during delivery do not disturb the loop.
 */
#include "ar/collision_message.h"

#include <vector>

namespace pelko {

void SendCollisionMessage(GameObject& target, std::string_view operation,
                          const CollisionSenderStructure& data) {
  if (operation.empty()) return;
  // Refs: a receiver may destroy another behaviour of the object.
  std::vector<Ref<Component>> components;
  for (const auto& component : target.components()) components.emplace_back(component.get());
  for (const Ref<Component>& each : components) {
    Component* component = each.Get();
    auto* receiver = dynamic_cast<CollisionMessageReceiver*>(component);
    // A null component also casts to null, so testing receiver first guards the dereference.
    if (receiver && component->isActiveAndEnabled()) {
      receiver->ReceiveCollisionMessage(operation, data);
    }
  }
}

}  // namespace pelko
