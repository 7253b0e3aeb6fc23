#include "app/component_registration.h"

#include "platform/engine/reflection.h"

namespace pelko {

void RegisterAllComponents() {
  RegisterEngineComponents();
}

}  // namespace pelko
