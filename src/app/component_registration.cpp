#include "app/component_registration.h"

#include "platform/anim/anim_components.h"
#include "platform/engine/reflection.h"
#include "shell/shell_components.h"
#include "ui/ui_components.h"

namespace pelko {

void RegisterAllComponents() {
  RegisterEngineComponents();
  RegisterAnimComponents();
  RegisterUiComponents();
  RegisterShellComponents();
}

}  // namespace pelko
