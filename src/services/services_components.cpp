#include "services/services_components.h"

#include "platform/engine/reflection.h"
#include "services/network_manager.h"
#include "services/save_and_load_manager.h"
#include "services/service_manager.h"

namespace pelko {

void RegisterServicesComponents() {
  RegisterComponent<SaveAndLoadManager>("SaveAndLoadManager");
  RegisterComponent<ServiceManager>("ServiceManager");
  RegisterComponent<NetworkManager>("NetworkManager");
}

}  // namespace pelko
