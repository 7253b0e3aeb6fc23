#pragma once
// A button that leaves the app: it opens a web address, a phone call, a WhatsApp chat or a
// new e-mail, after an optional confirmation through the message box that warns the app
// will be minimised. The button is wired to the first kind that is switched on (web,
// phone, WhatsApp, e-mail). Addresses are built when they are opened, so a Set... call
// while the question waits changes what opens. They open through the UrlOpener, which
// refuses every scheme but the allowed ones; the WhatsApp click-to-chat base address is
// the setting links.whatsapp_base_url.
//
//   link.useUrl = true; link.currentUrl = "https://example.org";
//   link.OpenURL();   // asks "Notificación" first when useAlertBox is on and a box exists

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Button;

class OpenLink : public Behaviour {
 public:
  static constexpr const char* kNotice =
      "<b>Notificación</b> \n\n Se minimizará la aplicación para visualizar contenido externo a "
      "la App.";

  Ref<Button> thisButton;
  bool useAlertBox = true;
  std::string alertBoxTitle = "Notificación";
  bool useUrl = false;
  std::string currentUrl;
  std::string alertBoxUrl = kNotice;
  bool usePhoneCall = false;
  std::string phoneCallNumber;
  std::string alertBoxPhoneCall = kNotice;
  bool useWhatsapp = false;
  std::string phoneNumber;
  std::string alertBoxWhatsapp = kNotice;
  bool useEmail = false;
  std::string email;
  std::string alertBoxEmail = kNotice;

  void SetURL(std::string url) { currentUrl = std::move(url); }
  void SetPhoneCall(std::string number) { phoneCallNumber = std::move(number); }
  void SetWhatsappNumber(std::string number) { phoneNumber = std::move(number); }
  void SetEmail(std::string address) { email = std::move(address); }

  void OpenURL();
  void OpenPhoneCall();
  void OpenWhatsapp();
  void OpenEmail();

  // The number without blanks and "+" signs, as the chat address wants it.
  [[nodiscard]] static std::string WhatsappNumberFixer(const std::string& number);

  BOOST_DESCRIBE_CLASS(OpenLink, (),
                       (thisButton, useAlertBox, alertBoxTitle, useUrl, currentUrl, alertBoxUrl,
                        usePhoneCall, phoneCallNumber, alertBoxPhoneCall, useWhatsapp, phoneNumber,
                        alertBoxWhatsapp, useEmail, email, alertBoxEmail, SetURL, SetPhoneCall,
                        SetWhatsappNumber, SetEmail, OpenURL, OpenPhoneCall, OpenWhatsapp,
                        OpenEmail),
                       (), ())

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Kind { Url, PhoneCall, Whatsapp, Email };

  void Request(Kind kind, const std::string& confirmation);
  void OnLinkAnswer(bool isYes);
  void OpenNow(Kind kind) const;
  [[nodiscard]] std::string AddressOf(Kind kind) const;

  Kind pending_ = Kind::Url;
};

}  // namespace pelko
