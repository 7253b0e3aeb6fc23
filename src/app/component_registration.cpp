#include "app/component_registration.h"

#include "platform/anim/anim_components.h"
#include "platform/engine/reflection.h"

namespace pelko {

void RegisterAllComponents() {
  RegisterEngineComponents();
  RegisterAnimComponents();
}

}  // namespace pelko
