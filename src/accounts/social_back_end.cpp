/*
 * Decides whether sign-in may be skipped during development, and hands a back end's outcome to the
 * account manager.
 */
#include "accounts/social_back_end.h"

#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"

namespace pelko {

bool UseSocialShortCut() {
  const RuntimePlatform platform = PlatformInfo::Current().platform;
  return !IsPhone(platform) && platform != RuntimePlatform::WebGLPlayer &&
         Settings::Current().GetBool("app.development", false);
}

void ReportSocialResult(AuthResult result) {
  AccountManager* account = AccountManager::Instance.Get();
  if (!account) {
    Log::Error("Need AccountManager in the Scene");
    return;
  }
  // State and result are set before StartResultProcess, so that the result routine finds this
  // request's outcome, not an earlier one.
  account->currentAuthRequestState = AuthRequestState::Complete;
  account->currentAuthResult = result;
  account->StartResultProcess();
}

}  // namespace pelko
