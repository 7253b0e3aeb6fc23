/*
 * Runs a share and turns its outcome into a log line or an alert, and picks the text to share for
 * a platform.
 */
#include "bridges/share_with_notice.h"

#include "platform/engine/log.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {
constexpr const char* kShareTitle = "Compartir";
}

void ShareWithNotice(const ShareRequest& request) {
  Result<ShareOutcome> outcome = ShareSheet::Current().Share(request);
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!outcome) {
    // The sheet's own error goes to the log, while the reader gets a fixed sentence.
    Log::Warning("{}", outcome.error());
    if (box) box->ShowAlertMessage(kShareTitle, "No se pudo compartir la imagen.");
    return;
  }
  if (!outcome->notice.empty() && box) box->ShowAlertMessage(kShareTitle, outcome->notice);
}

// On Android, "Hola" with the link "L" gives "Hola L"; the iOS link is ignored there.
std::string ShareTextFor(RuntimePlatform platform, const std::string& text,
                         const std::string& androidUrl, const std::string& iosUrl) {
  switch (platform) {
    case RuntimePlatform::Android:
      return text + " " + androidUrl;
    case RuntimePlatform::IPhonePlayer:
      return text + " " + iosUrl;
    default:
      return text;
  }
}

}  // namespace pelko
