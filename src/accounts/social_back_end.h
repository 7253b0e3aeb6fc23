#pragma once
// What the three social back ends (Google, Facebook, Play Games) share: the development
// short cut and the report to the account manager. Their console lines and alerts go through
// the shell's DebugLine and ShowAlert.
//
//   if (UseSocialShortCut()) return ReportSocialResult(AuthResult::Success);
//   ReportSocialResult(AuthResult::Fail);   // state Complete, result, result routine
//
// The short cut (report Success at once, profile untouched) lets anyone in without an
// account, so it runs only on a desktop platform with the setting app.development = true;
// everywhere else the back ends run the real sign-in.

#include <string>
#include <string_view>

#include "accounts/account_manager.h"

namespace pelko {

[[nodiscard]] bool UseSocialShortCut();

// Ends the account manager's request with `result` (state Complete, then its result
// routine); nothing when there is no account manager.
void ReportSocialResult(AuthResult result);

}  // namespace pelko
