/*
 * Connects the shell's component classes to the string names they are registered under, in a
 * single function that does nothing else. The widget and animator headers are included in full
 * here, while headers such as scene_loader_manager.h only forward-declare the widgets their
 * described members refer to.
 */
#include "shell/shell_components.h"

#include "platform/anim/animator.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/dropdown.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/toggle.h"
#include "shell/audio_manager.h"
#include "shell/audio_settings_trigger.h"
#include "shell/click_touch_vfx_manager.h"
#include "shell/debug_log_manager.h"
#include "shell/development_only.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"
#include "shell/mobile_fps.h"
#include "shell/mobile_inputs_manager.h"
#include "shell/navigate_section_controls.h"
#include "shell/navigate_sections_manager.h"
#include "shell/scene_loader_manager.h"
#include "shell/survivors.h"
#include "shell/version_print.h"

namespace pelko {

// The names are plain literals, separate from the class names they match, so renaming a class
// leaves its registered name unchanged. A new shell component needs its own line here to be
// registered with the others.
void RegisterShellComponents() {
  RegisterComponent<DontDestroyGroup>("DontDestroyGroup");
  RegisterComponent<SystemManager>("SystemManager");
  RegisterComponent<AppManagerMockup>("AppManagerMockup");
  RegisterComponent<NavigateSectionsManager>("NavigateSectionsManager");
  RegisterComponent<NavigateSectionButton>("NavigateSectionButton");
  RegisterComponent<NavigateSectionToggle>("NavigateSectionToggle");
  RegisterComponent<NavigateSectionCustomBackEvent>("NavigateSectionCustomBackEvent");
  RegisterComponent<LoaderBox>("LoaderBox");
  RegisterComponent<DebugLogManager>("DebugLogManager");
  RegisterComponent<MessageBoxManager>("MessageBoxManager");
  // The described members of this class leave out sceneLoadedReady and isShowing, which the load
  // and hide coroutines set while running.
  RegisterComponent<SceneLoaderManager>("SceneLoaderManager");
  RegisterComponent<MobileFps>("MobileFps");
  RegisterComponent<VersionPrint>("VersionPrint");
  RegisterComponent<AudioManager>("AudioManager");
  RegisterComponent<AudioSettingsTrigger>("AudioSettingsTrigger");
  RegisterComponent<MobileInputsManager>("MobileInputsManager");
  RegisterComponent<ClickTouchVFXManager>("ClickTouchVFXManager");
  RegisterComponent<DevelopmentOnly>("DevelopmentOnly");
}

}  // namespace pelko
