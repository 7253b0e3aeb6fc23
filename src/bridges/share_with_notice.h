#pragma once
// Shares through the current share sheet and tells the user what became of it when the
// sheet has something to say (on the desktop: the text went to the clipboard, the image's
// folder was opened), with an alert "Compartir" through the message box when one exists.
// A failed share (a missing image file) is logged and, with a box, reported as an alert.
//
//   ShareWithNotice({shareText, image.path});

#include <string>

#include "platform/native/share_sheet.h"
#include "platform/store/platform_info.h"

namespace pelko {

void ShareWithNotice(const ShareRequest& request);

// The text handed to the sheet: on Android the text, a blank and the Android link; on an
// iPhone the same with the iOS link; elsewhere the text alone.
[[nodiscard]] std::string ShareTextFor(RuntimePlatform platform, const std::string& text,
                                       const std::string& androidUrl, const std::string& iosUrl);

}  // namespace pelko
