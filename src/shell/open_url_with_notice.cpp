#include "shell/open_url_with_notice.h"

#include "platform/engine/log.h"
#include "platform/native/url_opener.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {
constexpr const char* kTitle = "Abrir enlace";
}

Status OpenUrlWithNotice(const std::string& url) {
  const bool allowed = UrlOpener::IsAllowed(url);
  Status opened = UrlOpener::Open(url);
  if (opened) return opened;
  Log::Warning("Could not open a link: {}", opened.error());
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->ShowAlertMessage(kTitle, allowed ? "Este equipo no tiene un programa para abrir "
                                            "enlaces. Puedes abrirlo tú en el navegador:\n" +
                                                url
                                          : std::string("Este enlace no se puede abrir."));
  }
  return opened;
}

}  // namespace pelko
