#include "accounts/accounts_components.h"

#include "accounts/parental_protection_manager.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {

void RegisterAccountsComponents() {
  RegisterComponent<ParentalProtectionManager>("ParentalProtectionManager");
  RegisterComponent<ParentalProtectionRequestTrigger>("ParentalProtectionRequestTrigger");
}

}  // namespace pelko
