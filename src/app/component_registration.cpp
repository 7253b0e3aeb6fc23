/*
 * Gathers the registration of the app's component types into one call, which has to come before a
 * scene that names them is loaded; RunApp makes it before it builds its SceneLoader.
 */
#include "app/component_registration.h"

#include "accounts/accounts_components.h"
#include "app/album_sample_seeder.h"
#include "app/app_manager.h"
#include "app/dialog_showcase.h"
#include "ar/ar_components.h"
#include "ar/world3d_components.h"
#include "bridges/bridges_components.h"
#include "content/content_components.h"
#include "platform/anim/anim_components.h"
#include "platform/audio/audio_components.h"
#include "platform/engine/reflection.h"
#include "platform/physics/physics_components.h"
#include "platform/render3d/render3d_components.h"
#include "platform/tracker/tracker_components.h"
#include "platform/video/video_components.h"
#include "platform/widgets/label.h"
#include "platform/widgets/widget_registration.h"
#include "quests/quests_components.h"
#include "services/services_components.h"
#include "shell/shell_components.h"
#include "ui/ui_components.h"

namespace pelko {

void RegisterAllComponents() {
  // These types are registered here one by one, while the others come through their folder's
  // function. The string is the name a scene file uses, as in "type": "AlbumSampleSeeder", so
  // changing it means changing the scenes as well.
  RegisterComponent<DialogShowcase>("DialogShowcase");
  RegisterComponent<AlbumSampleSeeder>("AlbumSampleSeeder");
  RegisterComponent<AppManager>("AppManager");
  RegisterEngineComponents();
  RegisterWidgetComponents();
  RegisterAnimComponents();
  RegisterAudioComponents();
  RegisterRender3dComponents();
  RegisterPhysicsComponents();
  RegisterWorld3dComponents();
  RegisterUiComponents();
  RegisterShellComponents();
  RegisterServicesComponents();
  RegisterAccountsComponents();
  RegisterBridgesComponents();
  RegisterContentComponents();
  RegisterTrackerComponents();
  RegisterVideoComponents();
  RegisterArComponents();
  RegisterQuestsComponents();
}

}  // namespace pelko
