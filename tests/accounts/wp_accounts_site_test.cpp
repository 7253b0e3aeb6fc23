// The WordPress back end end to end: the app's managers against the reference site
// (pelko-site) and the mail sink, on the engine's fixed clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "accounts/persistent_session.h"
#include "accounts/wp_accounts_manager.h"
#include "site/site_process.h"
#include "wp_accounts_test_scene.h"

namespace pelko {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace site = pelko::site::testing;

// The scene can only be built once the site has started and its address is known, so it sits in an
// optional that SetUp fills, and scene is a plain pointer into it. scene_ is declared after the
// store, the site, the sink and the engine, so it is destroyed before the things it was built on.
struct WPAccountsSiteTest : ::testing::Test {
  testing::AccountTestStore store;
  site::SiteProcess reference;
  testing::MailSink sink;
  Engine engine;
  std::optional<testing::WPAccountsScene> scene_;
  testing::WPAccountsScene* scene = nullptr;

  void SetUp() override {
    ASSERT_TRUE(reference.Started()) << reference.Log();
    Settings settings = testing::SiteSettings(reference.Url(), site::kTestSiteToken);
    testing::UseMailSink(settings, sink);
    // The settings are moved away here, so the mail sink has to be written into them before this
    // line.
    scene_.emplace(store, engine, std::move(settings));
    scene = &*scene_;
  }

  // The site's answer to the existence check: "user name taken/e-mail taken".
  std::string Taken(const std::string& user, const std::string& email) {
    auto client = reference.Client();
    auto answer = site::PostJson(client, "/wp-json/PelkoRestApi/v1/checkusernameandemail",
                                 {{"username", user}, {"email", email}});
    // No answer gives an empty string, which equals neither "false/false" nor "true/true", so an
    // unreachable site fails the expectation instead of passing for a free name.
    if (!answer) return {};
    auto body = site::ParseJson(answer->body);
    return std::string(body.at("username").as_string()) + "/" +
           std::string(body.at("email").as_string());
  }
  // The id the site put in the account manager's access token.
  std::optional<std::string> TokenUserId() {
    // A token that yields no id gives an empty optional, which compares unequal to any string, so
    // comparing the result with an expected id also checks that there is one.
    return site::VerifiedJwtUserId(scene->account->currentUserToken, site::kTestJwtSecret);
  }
  // The scene's result count is not reset within a test, so the caller passes how many results it
  // has already seen: Called() waits for the first and Called(1) for the second.
  bool Called(int results = 0) {
    return scene->RunUntil([&] { return scene->results > results; });
  }
  // Only fills the form and sends the request; the test must then run frames, usually through
  // Called, before it reads the outcome.
  void SignInAs(const std::string& user, const std::string& password) {
    scene->signInUser->SetText(user);
    scene->signInPassword->SetText(password);
    scene->RequestSignIn(WPAuthTokenProvider::None);
  }
};

TEST_F(WPAccountsSiteTest, SignUpChecksTheFormConfirmsTheMailedCodeAndTheNewReaderSignsIn) {
  scene->wordpress->validateUsernameAndEmail = true;
  scene->wordpress->validateByCodeVerification = true;
  scene->AddField(&WPAccountsManager::signUpFirstNameField, "Nora");
  scene->AddField(&WPAccountsManager::signUpLastNameField, "Ibarra");
  scene->AddField(&WPAccountsManager::signUpCityField, "Rosario");
  scene->signUpUser->SetText("Nora");
  scene->signUpEmail->SetText("Nora@Example.com");
  scene->signUpPassword->SetText("Clave-Segura 1");
  scene->RequestSignUp();
  ASSERT_TRUE(scene->RunUntilCodeAsked());
  ASSERT_EQ(sink.Messages().size(), 1u);
  // The mail goes to the address as typed, while the account below comes back with its name and
  // address in lower case.
  EXPECT_THAT(sink.Messages()[0], HasSubstr("X-Envelope-To: Nora@Example.com"));
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Hi Nora,"));
  EXPECT_EQ(Taken("nora", "nora@example.com"), "false/false")
      << "nothing is created before the code is confirmed";
  // The code is read from the captured mail, as a reader would do it; RunUntilCodeAsked has
  // already made sure that the panel takes input.
  scene->TypeCode(testing::MailedCodes(sink).at(0));
  ASSERT_TRUE(Called());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserName, "nora");
  EXPECT_EQ(scene->account->currentUserEmail, "nora@example.com");
  EXPECT_FALSE(scene->account->currentUserId.empty());
  EXPECT_EQ(Taken("nora", "nora@example.com"), "true/true");

  const std::string newId = scene->account->currentUserId;
  // Cleared so that the comparison with newId can only hold if the sign-in fills the id in again.
  scene->account->currentUserId.clear();
  // The name was typed as "Nora" and stored as "nora"; "NORA" must still reach the same account.
  SignInAs("NORA", "Clave-Segura 1");
  ASSERT_TRUE(Called(1));
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserId, newId);
  EXPECT_EQ(scene->account->currentUserEmail, "nora@example.com");
  // The city was only given in the sign-up form, so finding it here shows that the site stored it
  // and sent it back.
  EXPECT_EQ(scene->wordpress->signInResultData.city, "Rosario");
  EXPECT_EQ(TokenUserId(), newId) << "the site's own access token is kept";
  // Still the one sign-up mail: a plain sign-in asks for no code, although code verification is
  // switched on.
  EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(WPAccountsSiteTest, SignUpWithATakenUserNameAlertsAndCreatesNothing) {
  scene->wordpress->validateUsernameAndEmail = true;
  scene->wordpress->validateByCodeVerification = true;
  scene->signUpUser->SetText("lectora");
  scene->signUpEmail->SetText("otra@example.com");
  scene->signUpPassword->SetText("Clave-Segura 1");
  scene->RequestSignUp();
  EXPECT_THAT(scene->AlertsUntilFree(), ElementsAre("Error: Invalid Username!"));
  // Three more seconds of frames give a late result or a late mail the chance to show up before
  // their absence is checked.
  engine.RunFor(3);
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  // A refused form ends with the Fail result set but without a call to the result callback, so
  // waiting with Called would not work here.
  EXPECT_EQ(scene->results, 0);
  EXPECT_THAT(sink.Messages(), IsEmpty()) << "no code is mailed for a refused form";
  // The user name is left blank because "lectora" exists already; the second half shows that no
  // account took the new address.
  EXPECT_EQ(Taken("", "otra@example.com"), "false/false");
}

TEST_F(WPAccountsSiteTest, DemoReaderSignsInAndAWrongPasswordGetsTheSitesRefusalWithoutRetry) {
  SignInAs("lectora", "incorrecta");
  // Stops while the alert is still open, so that its text can be read before YesButton dismisses
  // it.
  ASSERT_TRUE(scene->RunUntil([&] { return scene->services->BoxOpen(); }));
  EXPECT_EQ(scene->services->BoxTitle(), "Alert");
  EXPECT_EQ(scene->services->BoxText(), "The user or password are incorrect!");
  EXPECT_FALSE(scene->services->BoxAsks());
  scene->services->box->YesButton();
  ASSERT_TRUE(Called());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  EXPECT_EQ(scene->account->currentUserToken, "");

  SignInAs("Lectora", "Lectura-2024");
  // The refused attempt was the first result, so this waits for the second.
  ASSERT_TRUE(Called(1));
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserName, "lectora");
  EXPECT_EQ(scene->account->currentUserEmail, "lectora@pelko.example");
  EXPECT_EQ(TokenUserId(), scene->account->currentUserId);
  EXPECT_TRUE(scene->account->hasUserLogged);
}

TEST_F(WPAccountsSiteTest, PartnerSignInWithTheMailedCodeGetsASiteAccountAndACancelGetsNone) {
  scene->wordpress->validateByCodeVerification = true;
  // The partner sign-in takes its address from the sign-up e-mail input; the sign-in inputs stay
  // empty in this test.
  scene->signUpEmail->SetText("socia@quorvel.example");
  scene->RequestSignIn(WPAuthTokenProvider::QuorvelSignIn);
  ASSERT_TRUE(scene->RunUntilCodeAsked());
  scene->validation->CancelValidateCode();
  // Cancelling the code still reports a result, a failed one, and so counts as the first.
  ASSERT_TRUE(Called());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  // The site account's name would be "QVS-" followed by the address, so this asks for exactly the
  // account that a completed sign-in creates.
  EXPECT_EQ(Taken("QVS-socia@quorvel.example", "socia@quorvel.example"), "false/false");

  scene->RequestSignIn(WPAuthTokenProvider::QuorvelSignIn);
  // The cancelled request mailed a code too. Waiting for two codes keeps at(1) below in range and
  // makes it the code of the second request.
  ASSERT_TRUE(scene->RunUntil([&] { return testing::MailedCodes(sink).size() == 2; }));
  ASSERT_TRUE(scene->RunUntilCodeAsked());
  // No first name is known yet, so the greeting has a gap; =20 is the quoted-printable form of the
  // space that ends the line.
  EXPECT_THAT(sink.Messages()[1], HasSubstr("\r\n\r\nHi ,=20\r\n"));
  scene->TypeCode(testing::MailedCodes(sink).at(1));
  ASSERT_TRUE(Called(1));
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserName, "QVS-socia@quorvel.example");
  // The part of the address before the @ serves as first name.
  EXPECT_EQ(scene->account->currentUserFirstName, "socia");
  EXPECT_EQ(scene->account->currentUserEmail, "socia@quorvel.example");
  EXPECT_TRUE(TokenUserId());
  EXPECT_FALSE(scene->account->currentUserToken.empty());
  EXPECT_EQ(Taken("QVS-socia@quorvel.example", "socia@quorvel.example"), "true/true");
}

TEST_F(WPAccountsSiteTest, LogOutForgetsTheSavedSessionAndItsTokenButNotTheProfile) {
  SignInAs("lectora", "Lectura-2024");
  ASSERT_TRUE(Called());
  ASSERT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  scene->account->SavePersistentAuth();
  EXPECT_THAT(store.Stored(), HasSubstr(R"("currentUserEmail":"lectora@pelko.example")"));
  EXPECT_THAT(store.Stored(), HasSubstr(R"("currentUserToken":"")")) << "not in the clear";
  auto kept = store.secrets->Get(kSessionTokenSecret);
  // Get answers on two levels: the outer value says whether the store could be read, the inner one
  // whether the secret exists. After the log-out the outer must hold and the inner be empty.
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ(**kept, scene->account->currentUserToken);

  // Set by hand so that the check after the log-out can see it being reset.
  scene->wordpress->validateByCodeVerificationComplete = true;
  scene->wordpress->SignOut();
  scene->account->RequestLogOut();
  ASSERT_TRUE(scene->RunUntilFree());
  EXPECT_EQ(store.Stored(), "Empty");
  kept = store.secrets->Get(kSessionTokenSecret);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(*kept);
  EXPECT_FALSE(scene->account->hasUserLogged);
  EXPECT_FALSE(scene->wordpress->validateByCodeVerificationComplete);
  EXPECT_EQ(scene->account->currentUserName, "lectora");
}

}  // namespace
}  // namespace pelko
