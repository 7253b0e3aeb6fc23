// The contact form against a real SMTP server (scripts/mail-sink): the length rule in
// characters, the one-minute lock on the fixed clock, the escaped HTML body, a failed send.

#include "accounts/contact_us.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/mailed_code.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/service_manager.h"
#include "services/service_test_scene.h"
#include "support/mail_sink.h"

namespace pelko {
namespace {

using ::testing::HasSubstr;
using testing::MailSink;
using ::testing::Not;
using testing::ServiceScene;

constexpr const char* kSupport = "soporte@pelko.test";

// Replaces the current settings as a whole. The port and the login come from the running sink, so
// the sink has to be constructed first.
void UseMailSettings(const MailSink& sink) {
  Settings settings(Settings::FixedEnvironment({}));
  settings.Set("smtp.host", "localhost");
  settings.Set("smtp.port", std::to_string(sink.port()));
  settings.Set("smtp.user", sink.user());
  settings.Set("smtp.password", sink.password());
  settings.Set("smtp.sender", "app@pelko.test");
  settings.Set("smtp.ca_file", sink.caFile());
  settings.Set("support.mailbox", kSupport);
  Settings::SetCurrent(std::move(settings));
}

// The scene is optional so that the constructor can install the mail settings before it builds the
// scene and the service.
struct ContactForm {
  explicit ContactForm(const MailSink& sink) {
    UseMailSettings(sink);
    scene.emplace(engine);
    service = &scene->Add<ServiceManager>("Service");
    GameObject& form = GameObject::Create("Contacto");
    input = &GameObject::Create("Mensaje", &form).AddComponent<InputField>();
    input->lineType = InputField::LineType::MultiLineNewline;
    send = &GameObject::Create("Enviar", &form).AddComponent<Button>();
    // The component sits on the parent of the input and the button, so switching its object off
    // hides the whole form.
    contact = &form.AddComponent<ContactUs>();
    contact->inputField = input;
    contact->buttonSendMessage = send;
    engine.Step(Engine::kDefaultStep);
  }

  // Sends `text` and steps until an alert shows; answers it and returns "Title: text".
  std::string Send(const std::string& text) {
    input->SetText(text);
    contact->SendContactUsMessage();
    return NextAlert();
  }
  // Each check first waits for a mail in flight and then looks for the box, so it finds alerts
  // shown without sending, such as the length refusal, as well as those that follow a mail.
  std::string NextAlert() {
    const bool shown = scene->RunUntil(*service, [&] {
      if (service->mailSendPending()) (void)ServiceScene::WaitForMail(*service);
      return scene->BoxOpen();
    });
    if (!shown) return "(no alert)";
    // Title and text are read before the box is answered; the two frames afterwards let the answer
    // take effect before the next Send looks for an open box.
    std::string alert = scene->BoxTitle() + ": " + scene->BoxText();
    scene->box->YesButton();
    engine.StepFrames(2);
    return alert;
  }

  Engine engine;
  std::optional<ServiceScene> scene;
  ServiceManager* service = nullptr;
  InputField* input = nullptr;
  Button* send = nullptr;
  ContactUs* contact = nullptr;
};

TEST(ContactUs, MessagesShorterThanTwentyFiveCharactersAreRefusedCountingCharactersNotBytes) {
  MailSink sink;
  ContactForm form(sink);
  // 24 characters, 29 bytes: refused.
  const std::string shortText = "¿Qué tal? Ñandú, así es.";
  // Five characters (¿, é, Ñ, ú, í) take two bytes each in UTF-8, 24 + 5 = 29, so a rule that
  // counted bytes would let this text pass.
  ASSERT_EQ(shortText.size(), 29u);
  EXPECT_EQ(form.Send(shortText), "Mensaje: Su mensaje debe contener al menos 25 caracteres.");
  EXPECT_TRUE(form.send->interactable);
  EXPECT_EQ(form.input->GetText(), shortText);
  EXPECT_EQ(form.Send(""), "Mensaje: Su mensaje debe contener al menos 25 caracteres.");
  EXPECT_TRUE(sink.Messages().empty());

  // One more character makes exactly 25, which is accepted: the limit itself is allowed.
  EXPECT_EQ(form.Send(shortText + "!"), "Mensaje: MENSAJE ENVIADO CON ÉXITO");  // 25
  ASSERT_EQ(sink.Messages().size(), 1u);
  const std::string mail = sink.Messages()[0];
  EXPECT_THAT(mail, HasSubstr("X-Envelope-To: " + std::string(kSupport)));
  EXPECT_THAT(mail, HasSubstr("Subject: Pelko Virtual: Contact Us"));
}

TEST(ContactUs, ReaderMarkupIsEscapedAndLineBreaksKept) {
  // A `\r\n` pair and a lone `\n` each give a single `<br>`, and quotes are escaped along with the
  // angle brackets and the ampersand.
  EXPECT_EQ(ContactMailBody("a < b & <b>c</b>\r\nadiós\n\"x\""),
            "<p>Mensaje:</p><p>a &lt; b &amp; &lt;b&gt;c&lt;/b&gt;<br>adiós<br>&quot;x&quot;</p>"
            "<p>&nbsp;</p>");

  MailSink sink;
  ContactForm form(sink);
  ASSERT_EQ(form.Send("Hola <script>alert(1)</script>\nGracias & saludos"),
            "Mensaje: MENSAJE ENVIADO CON ÉXITO");
  ASSERT_EQ(sink.Messages().size(), 1u);
  // Quoted-printable can encode characters and split long lines, so the mail is decoded before its
  // text is searched.
  const std::string mail = DecodeQuotedPrintable(sink.Messages()[0]);
  const std::string html = mail.substr(mail.find("Content-Type: text/html"));
  EXPECT_THAT(html, HasSubstr("<p>Mensaje:</p><p>Hola &lt;script&gt;alert(1)&lt;/script&gt;<br>"
                              "Gracias &amp; saludos</p>"));
  EXPECT_THAT(html, Not(HasSubstr("<script>")));
}

TEST(ContactUs, SentFormIsClearedAndLockedForAMinuteUnlessItIsHiddenOrShown) {
  MailSink sink;
  ContactForm form(sink);
  const std::string text = "Me encantó el libro de los dragones.";
  ASSERT_EQ(form.Send(text), "Mensaje: MENSAJE ENVIADO CON ÉXITO");
  EXPECT_EQ(form.input->GetText(), "");
  EXPECT_FALSE(form.send->interactable);
  EXPECT_TRUE(form.contact->waitingToSendAgain());

  form.engine.RunFor(55);
  EXPECT_FALSE(form.send->interactable);
  EXPECT_TRUE(form.contact->waitingToSendAgain());
  // Pressed anyway during the lock (a key bound to it): refused, the lock stays.
  EXPECT_EQ(form.Send(text), "Mensaje: Debes esperar 1 minuto para volver a enviar un mensaje.");
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_TRUE(form.contact->waitingToSendAgain());
  // 55 + 6 = 61 s after the first send, the lock has run out. The refused attempt in between did
  // not start it anew, or the button would still be off.
  form.engine.RunFor(6);
  EXPECT_TRUE(form.send->interactable);
  EXPECT_FALSE(form.contact->waitingToSendAgain());

  // A second send locks again; hiding the form lifts the lock at once, and so does showing it.
  ASSERT_EQ(form.Send(text), "Mensaje: MENSAJE ENVIADO CON ÉXITO");
  EXPECT_FALSE(form.send->interactable);
  form.contact->gameObject().SetActive(false);
  EXPECT_TRUE(form.send->interactable);
  EXPECT_FALSE(form.contact->waitingToSendAgain());
  form.contact->gameObject().SetActive(true);
  // Success here proves the lock is gone, because a locked form would answer with the one-minute
  // alert.
  EXPECT_EQ(form.Send(text), "Mensaje: MENSAJE ENVIADO CON ÉXITO");
  EXPECT_EQ(sink.Messages().size(), 3u);
}

TEST(ContactUs, FailedMailAlertsAndKeepsTheText) {
  std::optional<MailSink> sink;
  sink.emplace();
  ContactForm form(*sink);
  // The settings still name the port of the destroyed sink, so the connection fails.
  sink.reset();  // the relay is gone
  const std::string text = "¿Cuándo sale el próximo libro de la serie?";
  form.input->SetText(text);
  // Send is not used here because it answers Yes to the first box, and that would ask for a retry
  // instead of declining it.
  form.contact->SendContactUsMessage();
  // The runner asks whether to retry; no.
  ASSERT_TRUE(form.scene->RunUntil(*form.service, [&] {
    if (form.service->mailSendPending()) (void)ServiceScene::WaitForMail(*form.service);
    return form.scene->BoxOpen();
  }));
  EXPECT_TRUE(form.scene->BoxAsks());
  form.scene->box->NoButton();
  form.engine.StepFrames(2);
  EXPECT_EQ(form.NextAlert(),
            "Mensaje: FALLÓ EL ENVÍO \n Comprueba que estés conectado a internet");
  // A failed send keeps the text and sets no lock, so the reader can try again at once.
  EXPECT_EQ(form.input->GetText(), text);
  EXPECT_TRUE(form.send->interactable);
  EXPECT_FALSE(form.contact->waitingToSendAgain());
}

}  // namespace
}  // namespace pelko
