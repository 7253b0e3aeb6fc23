/*
 * Pairs six component types with string names through RegisterComponent; the names are plain
 * literals, so renaming a class leaves its registered name unchanged until the string here is
 * edited too.
 */
#include "services/services_components.h"

#include "platform/engine/reflection.h"
#include "services/image_uploader.h"
#include "services/network_manager.h"
#include "services/save_and_load_manager.h"
#include "services/service_manager.h"
#include "services/take_screenshot_manager.h"

namespace pelko {

void RegisterServicesComponents() {
  RegisterComponent<SaveAndLoadManager>("SaveAndLoadManager");
  RegisterComponent<ServiceManager>("ServiceManager");
  RegisterComponent<NetworkManager>("NetworkManager");
  RegisterComponent<TakeScreenshotManager>("TakeScreenshotManager");
  RegisterComponent<ImageUploader>("ImageUploader");
  RegisterComponent<ImageDownloader>("ImageDownloader");
}

}  // namespace pelko
