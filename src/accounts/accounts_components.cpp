/*
 * Binds the account, sign-in, validation, contact and parental-gate component types to the names
 * under which scene data asks for them.
 */
#include "accounts/accounts_components.h"

#include "accounts/account_manager.h"
#include "accounts/account_profile_text.h"
#include "accounts/contact_us.h"
#include "accounts/facebook_manager.h"
#include "accounts/google_play_games_manager.h"
#include "accounts/google_sign_in_manager.h"
#include "accounts/parental_protection_manager.h"
#include "accounts/session_guard.h"
#include "accounts/validation_form_front_end.h"
#include "accounts/validation_manager.h"
#include "accounts/wp_accounts_manager.h"
#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"

namespace pelko {

// Scene data carries the string, as in "type": "AccountProfileText", and not the C++ type. When a
// class is renamed its string has to stay, or scenes written with the old name no longer find it.
// A new account component needs its own line here and the include that defines it.
void RegisterAccountsComponents() {
  RegisterComponent<AccountManager>("AccountManager");
  RegisterComponent<AccountProfileText>("AccountProfileText");
  RegisterComponent<ContactUs>("ContactUs");
  RegisterComponent<GoogleSignInManager>("GoogleSignInManager");
  RegisterComponent<FacebookManager>("FacebookManager");
  RegisterComponent<GooglePlayGamesManager>("GooglePlayGamesManager");
  RegisterComponent<ValidationManager>("ValidationManager");
  RegisterComponent<ValidationFormFrontEnd>("ValidationFormFrontEnd");
  RegisterComponent<WPAccountsManager>("WPAccountsManager");
  RegisterComponent<ParentalProtectionManager>("ParentalProtectionManager");
  RegisterComponent<ParentalProtectionRequestTrigger>("ParentalProtectionRequestTrigger");
  RegisterComponent<SessionGuard>("SessionGuard");
}

}  // namespace pelko
