#pragma once
// What the three social back ends (Google, Facebook, Play Games) share: the development
// short cut, the reader's alert and the report to the account manager (their console lines
// go through DebugLine, shell/debug_log_manager.h).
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

// Tells the reader in the message box (or logs that there is none).
void AlertReader(const std::string& title, const std::string& text);

// Ends the account manager's request with `result` (state Complete, then its result
// routine); nothing when there is no account manager.
void ReportSocialResult(AuthResult result);

}  // namespace pelko
