/*
 * Builds the model's tree under this object unless one is already there. Awake and Start both call
 * Build, which returns early when there is no model yet or a direct child carries the ModelRoot
 * marker.
 */
#include "platform/render3d/model_instance.h"

#include "platform/engine/game_object.h"

namespace pelko {

GameObject* ModelInstance::modelRoot() const {
  for (const auto& child : gameObject().children()) {
    if (child->GetComponent<ModelRoot>()) return child.get();
  }
  return nullptr;
}

void ModelInstance::Awake() {
  Build();
}

void ModelInstance::Start() {
  Build();
}

void ModelInstance::Build() {
  if (!model || modelRoot()) return;
  InstantiateModel(*model, &gameObject()).AddComponent<ModelRoot>();
}

}  // namespace pelko
