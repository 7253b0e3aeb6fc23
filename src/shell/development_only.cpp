/*
 * Deactivates its object at creation unless a setting is true; absent counts as false.
 */
#include "shell/development_only.h"

#include "platform/engine/game_object.h"
#include "platform/store/settings.h"

namespace pelko {

void DevelopmentOnly::Awake() {
  if (!Settings::Current().GetBool("app.development", false)) gameObject().SetActive(false);
}

}  // namespace pelko
