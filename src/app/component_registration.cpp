#include "app/component_registration.h"

#include "platform/anim/anim_components.h"
#include "platform/engine/reflection.h"
#include "ui/ui_components.h"

namespace pelko {

void RegisterAllComponents() {
  RegisterEngineComponents();
  RegisterAnimComponents();
  RegisterUiComponents();
}

}  // namespace pelko
