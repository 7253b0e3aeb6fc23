/*
 * Answers a share request on the desktop: the text goes to the clipboard, the attachment's folder
 * is opened, and a notice tells what became of each. Callers reach the sheet through a
 * process-wide slot, with a lazily built desktop sheet standing in while it is null. A Recorder
 * takes the slot and later puts back the sheet it found there, so nested recorders must end in
 * reverse order.
 */
#include "platform/native/share_sheet.h"

#include <SDL.h>

#include <filesystem>
#include <utility>

#include "platform/engine/log.h"
#include "platform/native/url_opener.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

ShareSheet*& Installed() {
  static ShareSheet* sheet = nullptr;
  return sheet;
}

bool CopyToClipboard(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Warning("share: the clipboard refused the text: {}", SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

ShareSheet& ShareSheet::Current() {
  if (ShareSheet* installed = Installed()) return *installed;
  static DesktopShareSheet desktop;
  return desktop;
}

Result<ShareOutcome> DesktopShareSheet::Share(const ShareRequest& request) {
  std::error_code error;
  // Checked before the clipboard is touched, so a missing file fails the request with nothing half
  // done.
  if (!request.filePath.empty() && !fs::is_regular_file(request.filePath, error)) {
    return Fail("share: image file not found: " + request.filePath);
  }
  ShareOutcome outcome;
  if (!request.text.empty()) {
    outcome.notice = CopyToClipboard(request.text) ? "El texto se copió al portapapeles."
                                                   : "No se pudo copiar el texto al portapapeles.";
  }
  if (!request.filePath.empty()) {
    const fs::path file(request.filePath);
    // A bare "1.jpg" has an empty parent path; made absolute first, it yields the current
    // directory.
    const Status opened = UrlOpener::OpenFolder(fs::absolute(file, error).parent_path());
    if (!outcome.notice.empty()) outcome.notice += "\n";
    outcome.notice += opened ? "La imagen " + file.filename().string() +
                                   " está en la carpeta que se acaba de abrir."
                             : "La imagen está en " + request.filePath;
  }
  return outcome;
}

ShareSheet::Recorder::Recorder() : previous_(std::exchange(Installed(), this)) {}

ShareSheet::Recorder::~Recorder() {
  Installed() = previous_;
}

Result<ShareOutcome> ShareSheet::Recorder::Share(const ShareRequest& request) {
  shared.push_back(request);
  return ShareOutcome{notice};
}

}  // namespace pelko
