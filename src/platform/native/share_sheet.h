#pragma once
// The system share sheet: hands a text and one image file to whatever app the user picks.
// The desktop has no share sheet, so the DesktopShareSheet does what a desktop user
// expects instead: the text goes to the clipboard (when the video subsystem is up) and the
// image's folder opens in the file manager. Its outcome carries a notice that says so, for
// the caller to show; a phone's sheet speaks for itself and leaves the notice empty.
//
// The current sheet is process-wide; tests install a ShareSheet::Recorder while it lives.
//
//   Result<ShareOutcome> outcome = ShareSheet::Current().Share({"¡Mira!", "/album/1.jpg"});
//   ShareSheet::Recorder sheet;   // in tests: keeps what was shared
//   ... sheet.shared[0].text == "¡Mira!" ...

#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

struct ShareRequest {
  std::string text;      // empty: no text
  std::string filePath;  // local image file; empty: no file
};

struct ShareOutcome {
  // What the user should be told about where the share went; empty when nothing to say.
  std::string notice;
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;

  // Fails, naming the file, when the attachment cannot be shared.
  [[nodiscard]] virtual Result<ShareOutcome> Share(const ShareRequest& request) = 0;

  // The installed sheet; a DesktopShareSheet until a Recorder is installed.
  static ShareSheet& Current();

  class Recorder;
};

class DesktopShareSheet : public ShareSheet {
 public:
  [[nodiscard]] Result<ShareOutcome> Share(const ShareRequest& request) override;
};

class ShareSheet::Recorder : public ShareSheet {
 public:
  Recorder();
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  [[nodiscard]] Result<ShareOutcome> Share(const ShareRequest& request) override;

  std::vector<ShareRequest> shared;
  std::string notice;  // the outcome's notice to answer with

 private:
  ShareSheet* previous_ = nullptr;
};

}  // namespace pelko
