#include "services/services_components.h"

#include "platform/engine/reflection.h"
#include "services/save_and_load_manager.h"

namespace pelko {

void RegisterServicesComponents() {
  RegisterComponent<SaveAndLoadManager>("SaveAndLoadManager");
}

}  // namespace pelko
