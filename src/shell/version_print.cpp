/*
 * Appends a space and the platform's version to the label's existing text in Start; with no label
 * it logs a warning and stops.
 */
#include "shell/version_print.h"

#include "platform/engine/log.h"
#include "platform/store/platform_info.h"

namespace pelko {

void VersionPrint::Start() {
  if (!versionText) versionText = gameObject().GetComponent<Label>();
  Label* label = versionText.Get();
  if (!label) {
    Log::Warning("VersionPrint on {}: no label to print the version in", gameObject().name());
    return;
  }
  label->SetText(label->text + " " + PlatformInfo::Current().version);
}

}  // namespace pelko
