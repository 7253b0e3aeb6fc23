/*
 * Connects a button to InitShare, which builds a request from the fields as they are at the press
 * and hands it to ShareWithNotice.
 */
#include "bridges/share_button_trigger.h"

#include "bridges/share_with_notice.h"
#include "platform/engine/log.h"
#include "platform/widgets/button.h"

namespace pelko {

void ShareButtonTrigger::Awake() {
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
}

void ShareButtonTrigger::Start() {
  if (thisButton) thisButton->onClick.AddListener(this, &ShareButtonTrigger::InitShare);
}

void ShareButtonTrigger::InitShare() {
  if (shareImageUrl.empty() && shareText.empty()) return;
  const RuntimePlatform platform = PlatformInfo::Current().platform;
  ShareRequest request;
  request.filePath = shareImageUrl;
  // Without this test, an image shared alone on a phone would carry a text made of a blank and the
  // store link.
  if (!shareText.empty()) {
    request.text = ShareTextFor(platform, shareText, shareUrlAndroid, shareUrlIOS);
  }
  ShareWithNotice(request);
  if (IsEditor(platform)) Log::Info("ShareButtonTrigger complete!");
}

}  // namespace pelko
