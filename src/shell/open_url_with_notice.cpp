/*
 * Passes an address to the platform's opener and turns both kinds of failure, one returned at once
 * and one reported later through the callback, into a log warning and an alert.
 */
#include "shell/open_url_with_notice.h"

#include "platform/engine/log.h"
#include "platform/native/url_opener.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

constexpr const char* kTitle = "Abrir enlace";

void Tell(const std::string& text) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get())
    box->ShowAlertMessage(kTitle, text);
}

std::string NoProgramText(const std::string& url) {
  return "Este equipo no tiene un programa para abrir enlaces. Puedes abrirlo tú en el "
         "navegador:\n" +
         url;
}

}  // namespace

Status OpenUrlWithNotice(const std::string& url) {
  // The alert's wording depends on this flag, not on the error: an allowed address gets the text
  // with the address to copy.
  const bool allowed = UrlOpener::IsAllowed(url);
  // The handler may start and still find nothing to open the address with.
  Status opened = UrlOpener::Open(url, [url](const Status& finished) {
    if (finished) return;
    Log::Warning("Could not open a link: {}", finished.error());
    // The callback holds its own copy of the address, since it may run after the caller's string
    // is gone.
    Tell(NoProgramText(url));
  });
  if (opened) return opened;
  Log::Warning("Could not open a link: {}", opened.error());
  Tell(allowed ? NoProgramText(url) : std::string("Este enlace no se puede abrir."));
  return opened;
}

}  // namespace pelko
