#include "bridges/bridges_components.h"

#include "bridges/app_like.h"
#include "bridges/open_link.h"
#include "bridges/share_button_trigger.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"

namespace pelko {

void RegisterBridgesComponents() {
  RegisterComponent<OpenLink>("OpenLink");
  RegisterComponent<ShareButtonTrigger>("ShareButtonTrigger");
  RegisterComponent<AppLike>("AppLike");
}

}  // namespace pelko
