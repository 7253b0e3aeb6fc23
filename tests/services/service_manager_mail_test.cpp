// The runner's mail path against a real SMTP server with STARTTLS (scripts/mail-sink).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "service_test_scene.h"
#include "services/service_manager.h"
#include "support/mail_sink.h"

namespace pelko {
namespace {

using ::testing::HasSubstr;
using testing::MailSink;
using testing::MailSinkOptions;
using testing::ServiceScene;

// Replaces the current settings for the whole process. Call it before building MailTest, since the
// first test finds mailTo already filled from smtp.test_recipient before it sends anything. An
// empty password stands for the sink's own, so it cannot be used to try a login with no password.
void UseMailSettings(const MailSink& sink, bool trustTheSink = true,
                     const std::string& password = "") {
  Settings settings(Settings::FixedEnvironment({}));
  settings.Set("smtp.host", "localhost");
  settings.Set("smtp.port", std::to_string(sink.port()));
  settings.Set("smtp.user", sink.user());
  settings.Set("smtp.password", password.empty() ? sink.password() : password);
  settings.Set("smtp.sender", "app@pelko.test");
  settings.Set("smtp.test_recipient", "soporte@pelko.test");
  // Without this file the sink's certificate is not accepted, which is how the untrusted case is
  // made.
  if (trustTheSink) settings.Set("smtp.ca_file", sink.caFile());
  Settings::SetCurrent(std::move(settings));
}

// Member order matters: the scene is built on the engine, and the service is added to the scene.
struct MailTest {
  Engine engine;
  ServiceScene scene{engine};
  ServiceManager& service = scene.Add<ServiceManager>("Service");

  // Waits for the mail attempt first, then for its effect on the scene. A failure that offers a
  // retry leaves the state at Consulting, so the open box has to count as an outcome too, or the
  // wait would run out.
  bool RunUntilOutcome() {
    if (!ServiceScene::WaitForMail(service)) return false;
    return scene.RunUntil(service, [&] {
      return service.currentServiceState == ConsultServiceState::Success || scene.BoxOpen();
    });
  }
};

TEST(ServiceManagerMail, AcceptedMailIsSuccessAndStaysSoUntilTheCallerResetsIt) {
  MailSink sink;
  UseMailSettings(sink);
  MailTest test;
  EXPECT_EQ(test.service.mailTo, "soporte@pelko.test");  // the test message
  EXPECT_EQ(test.service.mailSubject, "Test Mail");
  test.service.SendMail("ana@example.org", "Código", "Tu código es 4821");
  // No frame has run since the call, so SendMail itself must set this state before it returns.
  EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Consulting);
  EXPECT_FALSE(test.service.mailSuccess);
  ASSERT_TRUE(test.RunUntilOutcome());
  EXPECT_TRUE(test.service.mailSuccess);
  EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Success);
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_THAT(sink.Messages()[0], HasSubstr("X-Envelope-To: ana@example.org"));
  test.engine.RunFor(2);
  EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Success);  // no release
}

TEST(ServiceManagerMail, RefusedLoginRecipientOrCertificateIsAFailureThatOffersARetry) {
  struct Case {
    const char* what;
    MailSinkOptions options;
    bool trusted;
    std::string password;
  };
  // Each row breaks one thing and leaves the rest valid, so the failure can only come from the
  // recipient, the login or the certificate.
  const Case cases[] = {
      {"refused recipient", {.refusedRecipients = {"ana@example.org"}}, true, ""},
      {"wrong password", {}, true, "wrong"},
      {"untrusted certificate", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailSink sink(c.options);
    UseMailSettings(sink, c.trusted, c.password);
    MailTest test;
    Log::Capture log;
    test.service.SendMail("ana@example.org", "Código", "1234");
    ASSERT_TRUE(test.RunUntilOutcome());
    EXPECT_FALSE(test.service.mailSuccess);
    // The failure is not settled while the question is open; the reader's answer decides what
    // comes next.
    EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Consulting);
    EXPECT_TRUE(test.scene.BoxAsks());
    EXPECT_EQ(test.scene.BoxText(), "Error sending notification\n\n ¿Desea re intentar?");
    EXPECT_TRUE(sink.Messages().empty());
    for (const std::string& line : log.Lines()) EXPECT_THAT(line, Not(HasSubstr(sink.password())));
    test.scene.box->YesButton();  // the retry sends the same mail again
    // The runner picks up the button on the next frame, not inside YesButton.
    test.engine.StepFrames(1);
    EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::ReTrying);
    EXPECT_EQ(test.service.currentMethod, "SendMailProcess");
  }
}

TEST(ServiceManagerMail, RecipientThatIsNotAnAddressAlertsWithoutRetry) {
  MailSink sink;
  UseMailSettings(sink);
  MailTest test;
  test.service.SendMail("not an address", "Código", "1234");
  // Checked with no frame in between: a bad recipient is turned down inside the call, before any
  // mail could be under way.
  EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Fail);
  EXPECT_FALSE(test.scene.BoxAsks());
  EXPECT_EQ(test.scene.BoxText(), "Error sending notification");
}

TEST(ServiceManagerMail, MissingSmtpSettingIsNamedInTheLogAndFails) {
  // With no settings at all, smtp.host is among the missing ones, and its name is what the log
  // must show.
  Settings::SetCurrent(Settings(Settings::FixedEnvironment({})));
  MailTest test;
  Log::Capture log;
  test.service.SendMail("ana@example.org", "Código", "1234");
  EXPECT_EQ(test.service.currentServiceState, ConsultServiceState::Fail);
  EXPECT_TRUE(log.Contains("smtp.host"));
  EXPECT_EQ(test.scene.BoxText(), "Error sending notification");
}

TEST(ServiceManagerMail, ServerThatNeverCompletesTheHandshakeFailsAfterTwentySeconds) {
  MailSink sink({.stallStartTls = true});
  UseMailSettings(sink);
  MailTest test;
  test.service.SendMail("ana@example.org", "Código", "1234");
  // The two runs bracket the limit: no box at 19.9 s, a box by 20.1 s.
  test.engine.RunFor(19.9);
  EXPECT_FALSE(test.scene.BoxOpen());
  test.engine.RunFor(0.2);
  ASSERT_TRUE(test.scene.BoxOpen());
  EXPECT_EQ(test.scene.BoxText(), "Error sending notification\n\n ¿Desea re intentar?");
  EXPECT_FALSE(test.service.mailSuccess);
}

}  // namespace
}  // namespace pelko
