/*
 * Connects a button to one kind of outside link and opens it, asking the reader first when a
 * message box is in use. The four Open methods go through Request, which either opens at once or
 * remembers the kind and waits for the box's answer. OnLinkAnswer then opens the remembered kind
 * on a yes. AddressOf builds the address at that last moment, and an empty result means there is
 * nothing to open.
 */
#include "bridges/open_link.h"

#include <cctype>

#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "shell/message_box_manager.h"
#include "shell/open_url_with_notice.h"

namespace pelko {

void OpenLink::Awake() {
  // A button set in the scene wins; the one on this object is only the fallback.
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
}

// The switches are read once here, so changing useUrl or the others later does not rewire the
// button.
void OpenLink::Start() {
  if (useAlertBox && !MessageBoxManager::Instance) {
    Log::Warning(
        "For Open Links Popup to external source you need the module MessageBoxManager in the "
        "Scene.");
  }
  if (!thisButton) return;
  if (useUrl) {
    thisButton->onClick.AddListener(this, &OpenLink::OpenURL);
  } else if (usePhoneCall) {
    thisButton->onClick.AddListener(this, &OpenLink::OpenPhoneCall);
  } else if (useWhatsapp) {
    thisButton->onClick.AddListener(this, &OpenLink::OpenWhatsapp);
  } else if (useEmail) {
    thisButton->onClick.AddListener(this, &OpenLink::OpenEmail);
  }
}

// A link destroyed while its question waits must not be called with the answer.
void OpenLink::OnDestroy() {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->OnTwoOptionsMessageCallback.Remove(this, &OpenLink::OnLinkAnswer);
  }
}

void OpenLink::OpenURL() {
  Request(Kind::Url, alertBoxUrl);
}
void OpenLink::OpenPhoneCall() {
  Request(Kind::PhoneCall, alertBoxPhoneCall);
}
void OpenLink::OpenWhatsapp() {
  Request(Kind::Whatsapp, alertBoxWhatsapp);
}
void OpenLink::OpenEmail() {
  Request(Kind::Email, alertBoxEmail);
}

// With no box in the scene the link opens without a question, even if useAlertBox is on.
void OpenLink::Request(Kind kind, const std::string& confirmation) {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (!useAlertBox || !box) {
    OpenNow(kind);
    return;
  }
  // One kind is remembered at a time: a second request made before the answer replaces the first.
  pending_ = kind;
  box->OnTwoOptionsMessageCallback.Remove(this, &OpenLink::OnLinkAnswer);  // one answer each
  box->OnTwoOptionsMessageCallback.Add(this, &OpenLink::OnLinkAnswer);
  box->ShowConfirmCancelMessage(alertBoxTitle, confirmation);
}

// The registration is removed on a no as well; otherwise this link would take the answer to the
// next question, asked by someone else, as its own.
void OpenLink::OnLinkAnswer(bool isYes) {
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->OnTwoOptionsMessageCallback.Remove(this, &OpenLink::OnLinkAnswer);
  }
  if (isYes) OpenNow(pending_);
}

// "+54 9 11" becomes "54911". The cast is needed because isspace is undefined for negative char
// values, which bytes of accented letters can be.
std::string OpenLink::WhatsappNumberFixer(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c != '+' && !std::isspace(static_cast<unsigned char>(c))) digits += c;
  }
  return digits;
}

std::string OpenLink::AddressOf(Kind kind) const {
  switch (kind) {
    case Kind::Url:
      return currentUrl;
    case Kind::PhoneCall:
      return "tel:" + phoneCallNumber;
    case Kind::Email:
      return "mailto:" + email;
    case Kind::Whatsapp: {
      // Slashes at the end of the setting are trimmed below, so a base ending in "//" still joins
      // with a single slash.
      std::string base = Settings::Current().GetString("links.whatsapp_base_url", "");
      if (base.empty()) return {};
      while (!base.empty() && base.back() == '/') base.pop_back();
      return base + "/send?phone=" + WhatsappNumberFixer(phoneNumber);
    }
  }
  return {};
}

void OpenLink::OpenNow(Kind kind) const {
  const std::string address = AddressOf(kind);
  if (address.empty()) {
    Log::Error("OpenLink on '{}': no address to open{}", gameObject().name(),
               kind == Kind::Whatsapp ? " (links.whatsapp_base_url is not set)" : "");
    return;
  }
  if (Status opened = OpenUrlWithNotice(address); !opened) {
    Log::Warning("OpenLink on '{}': {}", gameObject().name(), opened.error());
  }
}

}  // namespace pelko
