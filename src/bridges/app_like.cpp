/*
 * Picks a store address for the running platform and opens it, at once or after the parental
 * gate's answer. Under protection a press only raises awaitingGate_; the gate's callback,
 * registered in Start, takes the flag down and opens the page if the answer was a success.
 */
#include "bridges/app_like.h"

#include <utility>

#include "accounts/parental_protection_manager.h"
#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "shell/open_url_with_notice.h"

namespace pelko {

void AppLike::Start() {
  if (ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get()) {
    gate->OnCaptchaCallback.Add(this, &AppLike::OnParentalComplete);
  }
}

void AppLike::OnDestroy() {
  // The gate outlives scenes; a destroyed button must not be called on its next success.
  if (ParentalProtectionManager* gate = ParentalProtectionManager::Instance.Get()) {
    gate->OnCaptchaCallback.Remove(this, &AppLike::OnParentalComplete);
  }
}

void AppLike::RequestOpenUrl() {
  if (!useParentalProtection) {
    OpenUrl();
    return;
  }
  awaitingGate_ = true;
}

void AppLike::OnParentalComplete(bool success) {
  // The flag is cleared on a refusal too, so a failed try is not made good by a later success that
  // another button asked for.
  const bool asked = std::exchange(awaitingGate_, false);
  if (success && asked) OpenUrl();
}

void AppLike::OpenUrl() {
  const RuntimePlatform platform = PlatformInfo::Current().platform;
  const bool android = platform == RuntimePlatform::Android;
  const bool iphone = platform == RuntimePlatform::IPhonePlayer;
  // Platforms other than Android and iPhone, the editor included, take the desktop address. The
  // key below must follow the same choice, as it names the fallback setting and appears in the
  // error.
  const std::string& configured = android  ? googlePlayStoreUrl
                                  : iphone ? appleStoreUrl
                                           : desktopUrl;
  const char* key = android  ? "store.google_play_url"
                    : iphone ? "store.apple_url"
                             : "store.desktop_url";
  const std::string url = configured.empty() ? Settings::Current().GetString(key, "") : configured;
  if (url.empty()) {
    Log::Error("AppLike on '{}': no store address ({} is not set)", gameObject().name(), key);
    return;
  }
  if (Status opened = OpenUrlWithNotice(url); !opened) {
    Log::Warning("AppLike on '{}': {}", gameObject().name(), opened.error());
  }
}

}  // namespace pelko
