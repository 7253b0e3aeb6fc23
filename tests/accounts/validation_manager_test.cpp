/*
 * Follows a mailed validation code from the text of the mail to the result, through wrong entries,
 * resends and a mail that cannot leave. The fixture points the mail settings at a sink, builds the
 * service scene and the code panel, and counts the callback and the two outcome events. Most tests
 * start a validation, step the engine until the mail is reported and the panel takes input, act on
 * the panel, then wait in Ended for the callback.
 */
#include "accounts/validation_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "account_test_store.h"
#include "mail_code_validation.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "services/service_test_scene.h"
#include "support/mail_sink.h"

namespace pelko {
namespace {

using ::testing::HasSubstr;
using testing::MailSink;
using testing::ServiceScene;

// The body is HTML, so angle brackets, ampersands and both kinds of quote in a name must come out
// as entities. An empty name simply leaves the greeting with its space and comma.
TEST(ValidationCodeMail, GreetsTheUserEscapedAndCarriesTheCode) {
  EXPECT_EQ(ValidationCodeMailBody("", 1234),
            "Hi , \n\n This is your code: <strong>1234</strong>\n\n\n\n\n\n Regards.-");
  EXPECT_THAT(ValidationCodeMailBody(R"(<b>"Ana" & 'Bo'</b>)", 5678),
              HasSubstr("Hi &lt;b&gt;&quot;Ana&quot; &amp; &#39;Bo&#39;&lt;/b&gt;, "));
}

struct ValidationTest : ::testing::Test {
  testing::AccountTestStore store;
  MailSink sink;
  Engine engine;
  ServiceScene* scene = nullptr;
  ServiceManager* service = nullptr;
  ValidationManager* validation = nullptr;
  InputField* input = nullptr;
  Button* submit = nullptr;
  int callbacks = 0, successes = 0, fails = 0;

  ValidationTest() {
    Settings settings(Settings::FixedEnvironment({}));
    // The settings must point at the sink before they are moved into the store, since the local
    // object is spent after that.
    testing::UseMailSink(settings, sink);
    store.UseBuild(false, "LinuxPlayer", std::move(settings));
    scene_.emplace(engine);
    scene = &*scene_;
    service = &scene->Add<ServiceManager>("Service");
    const testing::MailCodePanel panel = testing::AddMailCodeValidation();
    validation = panel.validation;
    input = panel.input;
    submit = panel.submit;
    // Standard, so that letters reach the check as a user's paste would on a phone keyboard.
    input->contentType = InputField::ContentType::Standard;
    validation->OnValidationResultCallback.Add([this] { ++callbacks; });
    validation->onValidationSuccess.AddListener([this] { ++successes; });
    validation->onValidationFail.AddListener([this] { ++fails; });
    engine.Step(Engine::kDefaultStep);
  }

  // Steps until the mail in flight is out and the runner reports it.
  bool MailOut() {
    // Success and Fail both count as a report, so true means that the attempt is over, not that
    // the mail was delivered.
    if (!ServiceScene::WaitForMail(*service)) return false;
    return scene->RunUntil(*service, [&] {
      return service->currentServiceState == ConsultServiceState::Success ||
             service->currentServiceState == ConsultServiceState::Fail;
    });
  }
  // Validates and steps until the code panel takes input.
  bool Open(const std::string& user = "ana") {
    validation->Validate("ana@example.org", user);
    return MailOut() && scene->RunUntil(
                            *service, [&] { return submit->interactable; }, 10);
  }
  // The callback count is never reset, so this can wait for only the first result in a test.
  bool Ended() {
    return scene->RunUntil(
        *service, [&] { return callbacks > 0; }, 10);
  }
  [[nodiscard]] std::vector<int> MailedCodes() const { return testing::MailedCodes(sink); }

  // Declared last so that it is destroyed first, while the engine, sink and store still exist. It
  // is optional because it can be built only after UseBuild has run in the constructor body.
  std::optional<ServiceScene> scene_;
};

TEST_F(ValidationTest, MailedCodeTypedWithALeadingZeroEndsInSuccess) {
  EXPECT_FALSE(validation->ui->activeSelf());
  // A name in angle brackets makes the two parts of the mail differ: escaped in the HTML part,
  // unchanged in the plain one.
  ASSERT_TRUE(Open("<ana>"));
  EXPECT_EQ(validation->currentValidationState, ValidationState::Validating);
  EXPECT_TRUE(validation->codeValidation->activeSelf());
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Subject: Validation Code"));
  // The greeting ends in a space before the line break, which quoted-printable encoding writes as
  // =20.
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Hi &lt;ana&gt;,=20"));
  // Shown in bold by mail readers, and as plain text where HTML is not read.
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Content-Type: text/html; charset=UTF-8"));
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Content-Type: text/plain; charset=UTF-8"));
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Hi <ana>,=20"));
  const std::vector<int> codes = MailedCodes();
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], validation->codeValidationNumber);
  EXPECT_GE(codes[0], 1000);
  EXPECT_LE(codes[0], 9998);

  // The code is compared as a number: if 1234 was mailed, "01234" is accepted.
  input->SetText("0" + std::to_string(codes[0]));
  validation->ValidateCode();
  // The button goes off within the call, before any step, so the accepted code cannot be submitted
  // again while the result is pending.
  EXPECT_FALSE(submit->interactable);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(validation->currentValidationResult, ValidationResult::Success);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(fails, 0);
  EXPECT_EQ(validation->currentValidationState, ValidationState::FreeForUse);
  EXPECT_FALSE(validation->ui->activeSelf());
  EXPECT_FALSE(validation->codeValidationComplete);
}

TEST_F(ValidationTest, WrongCodesAlertAndLetTheUserRetryUntilCancel) {
  ASSERT_TRUE(Open());
  const int code = validation->codeValidationNumber;
  // For a code of 1234 these are an empty text, "abcd", "1235" and "1234x". The last shows that
  // leading digits alone are not enough. The code is at most 9998, so adding 1 keeps four digits.
  for (const std::string& typed :
       {std::string(), std::string("abcd"), std::to_string(code + 1), std::to_string(code) + "x"}) {
    SCOPED_TRACE(typed);
    input->SetTextWithoutNotify(typed);
    validation->ValidateCode();
    EXPECT_TRUE(scene->BoxOpen());
    EXPECT_EQ(scene->BoxTitle(), "Alert");
    EXPECT_EQ(scene->BoxText(), "Incorrect validation code!");
    EXPECT_TRUE(submit->interactable);
    // Closes the alert, so that the next round's BoxOpen can only see its own.
    scene->box->YesButton();
  }
  // Gives a stray result one second to appear: wrong codes must not end the validation.
  engine.RunFor(1);
  EXPECT_EQ(callbacks, 0);
  validation->CancelValidateCode();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(validation->currentValidationResult, ValidationResult::Fail);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(validation->currentValidationState, ValidationState::FreeForUse);
}

TEST_F(ValidationTest, ReSendsMailTheSameCodeTwiceThenTheThirdPressFails) {
  validation->Validate("ana@example.org", "ana");
  engine.RunFor(1.6);                  // the loader's wait; the mail is going out
  validation->ReSendCodeValidation();  // ignored while the first mail is under way
  EXPECT_EQ(validation->validationCodeRetryCurrentCount, 0);
  ASSERT_TRUE(MailOut());
  ASSERT_TRUE(scene->RunUntil(
      *service, [&] { return submit->interactable; }, 10));
  for (int press = 1; press <= 2; ++press) {
    validation->ReSendCodeValidation();
    EXPECT_EQ(validation->validationCodeRetryCurrentCount, press);
    EXPECT_EQ(scene->BoxTitle(), "Code Validation");
    EXPECT_EQ(scene->BoxText(), "Your code has been resent!");
    scene->box->YesButton();
    // Each mail must be out before the next press, because a press during sending is ignored and
    // would not be counted.
    ASSERT_TRUE(MailOut());
  }
  const std::vector<int> codes = MailedCodes();
  ASSERT_EQ(codes.size(), 3u);
  // One original and two resends, all with the code the manager still holds.
  EXPECT_EQ(codes, std::vector<int>(3, validation->codeValidationNumber));
  EXPECT_EQ(callbacks, 0);
  // With both retries used, this press sends nothing and ends the validation, so the sink stays at
  // three mails.
  validation->ReSendCodeValidation();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(validation->currentValidationResult, ValidationResult::Fail);
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(sink.Messages().size(), 3u);
}

TEST_F(ValidationTest, MailThatCannotGoOutEndsTheValidationAsFailure) {
  validation->Validate("not an address", "");
  ASSERT_TRUE(Ended());
  EXPECT_EQ(validation->currentValidationResult, ValidationResult::Fail);
  EXPECT_EQ(fails, 1);
  EXPECT_TRUE(sink.Messages().empty());
  validation->Validate("ana@example.org", "");  // free again
  // The state changes inside Validate itself, so no step is needed to see that the failure has
  // released the manager.
  EXPECT_EQ(validation->currentValidationState, ValidationState::Validating);
}

}  // namespace
}  // namespace pelko
