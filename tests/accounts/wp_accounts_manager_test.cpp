// The WordPress back end against a fake site that records what it is sent: the request
// bodies of every sign-in variant and of the sign-up, the answers it takes into the
// account manager, the existence check's alerts and outcomes, and the failures that end a
// request early.
#include "accounts/wp_accounts_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "accounts/persistent_session.h"
#include "app/component_registration.h"
#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_builder.h"
#include "platform/store/record_json.h"
#include "shell/loader_box.h"
#include "support/http_test_server.h"
#include "wp_accounts_test_scene.h"

namespace pelko {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::MailSink;
using testing::SiteSettings;
using testing::WPAccountsScene;

// Sign-up sends this as a bearer token. The tests compare it with the Authorization header and
// search the log for it.
constexpr const char* kSiteToken = "fake-site-token";

// A site that answers each path with what the test set (404 otherwise) and keeps every
// request it saw.
class FakeSite {
 public:
  // A header the request did not carry is kept as an empty string, which is how the tests check
  // that no authorization was sent.
  struct Seen {
    std::string path, body, authorization, contentType;
  };

  // A second call for the same path replaces the first answer, which lets a loop change the site's
  // reply between cases. The lock is needed because the handler runs on a server thread.
  void Answer(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body)};
  }
  // Returns a copy taken under the lock, so a test can index it while the server goes on
  // recording. Each call copies anew, so an element must not be held by reference beyond the
  // statement.
  [[nodiscard]] std::vector<Seen> Requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  [[nodiscard]] std::string Url() const { return server_.Url(""); }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> answers_;
  std::vector<Seen> seen_;
  // Declared last, so the server starts after the mutex and containers its handler uses, and stops
  // before they are destroyed.
  testing::HttpTestServer server_{[this](httplib::Server& s) {
    // Only POST requests below this prefix are recorded, so an empty list means that no such call
    // reached the site.
    s.Post(R"(/wp-json/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Recorded before the answer is looked up, so a request to a path with no answer set still
      // shows in the list.
      seen_.push_back({req.path, req.body, req.get_header_value("Authorization"),
                       req.get_header_value("Content-Type")});
      auto answer = answers_.find(req.path);
      res.status = answer == answers_.end() ? 404 : answer->second.first;
      res.set_content(answer == answers_.end() ? "{}" : answer->second.second, "application/json");
    });
  }};
};

// The path tells the tests which operation ran: the first serves the plain sign-in, the second the
// sign-up, the third the sign-ins through a token provider and the last the existence check.
constexpr const char* kTokenPath = "/wp-json/jwt-auth/v1/token";
constexpr const char* kUsersPath = "/wp-json/wp/v2/users";
constexpr const char* kProviderPath = "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider";
constexpr const char* kCheckPath = "/wp-json/PelkoRestApi/v1/checkusernameandemail";

// The settings reach the scene only in Open, so a test that changes them has to do it before that
// call. The scene is declared after the store, site and engine, and is therefore destroyed before
// them.
struct WPAccountsTest : ::testing::Test {
  testing::AccountTestStore store;
  FakeSite site;
  Engine engine;
  Settings settings = SiteSettings(site.Url(), kSiteToken);
  std::optional<WPAccountsScene> scene_;
  WPAccountsScene* scene = nullptr;

  // Passing false builds the scene without a validation manager, for the tests of checks that
  // cannot run.
  void Open(bool withValidation = true) {
    scene_.emplace(store, engine, settings, withValidation);
    scene = &*scene_;
  }
  // Waits for the first result only. A test that makes further requests compares with a count it
  // saved, since the count keeps growing.
  bool Result() {
    return scene->RunUntil([&] { return scene->results > 0; });
  }
};

TEST_F(WPAccountsTest, PlainSignInSendsTheUserNameInLowerCaseAndTakesProfileAndTokenFromTheAnswer) {
  // The id is a JSON string here, and "extra" is a member that the back end must ignore rather
  // than reject.
  site.Answer(kTokenPath, 200,
              R"({"token":"site-jwt","id":"7","user_email":"lectora@pelko.example",)"
              R"("user_nicename":"lectora","first_name":"Lucía","extra":1})");
  Open();
  scene->signInUser->SetText("LeCTora");
  // The user name is lowered, but the password must arrive with its capitals, spaces and non-ASCII
  // letter unchanged.
  scene->signInPassword->SetText("Lectura 2024 Ñ");
  // Capturing starts before the request, so the search below covers what is logged while it is
  // sent and answered.
  Log::Capture log;
  scene->RequestSignIn(WPAuthTokenProvider::None);
  ASSERT_TRUE(Result());

  ASSERT_EQ(site.Requests().size(), 1u);
  const FakeSite::Seen request = site.Requests()[0];
  EXPECT_EQ(request.path, kTokenPath);
  EXPECT_EQ(request.body, R"({"username":"lectora","password":"Lectura 2024 Ñ"})");
  EXPECT_EQ(request.contentType, "application/json");
  EXPECT_EQ(request.authorization, "");
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserId, "7");
  EXPECT_EQ(scene->account->currentUserName, "lectora");
  EXPECT_EQ(scene->account->currentUserEmail, "lectora@pelko.example");
  EXPECT_EQ(scene->account->currentUserToken, "site-jwt");
  EXPECT_EQ(scene->wordpress->signInResultData.first_name, "Lucía");
  // The search leaves out the password's last letter, so a line that wrote it in another encoding
  // would still be caught.
  for (const std::string& line : log.Lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("Lectura 2024"))) << "password logged";
    EXPECT_THAT(line, ::testing::Not(HasSubstr("site-jwt"))) << "token logged";
  }
}

TEST_F(WPAccountsTest, TokenSignInsCarryTheirProviderFlagAndProfileAndTakeTheSiteToken) {
  // formEmail is typed into the sign-up email field, body is the exact JSON expected, and the two
  // names are what the account manager must hold afterwards.
  struct Case {
    WPAuthTokenProvider provider;
    std::string formEmail;
    std::string body;
    std::string userName, firstName;
  };
  // An unfinished JSON object that ends in a comma. The Google and Facebook cases complete it with
  // their flags.
  const std::string profile =
      R"("email":"gabi@example.com","userName":"Gabi Gómez","firstName":"Gabi",)"
      R"("lastName":"Gómez","avatarImage":"https://img.example/gabi.png","tokenId":"google-id",)";
  const Case cases[] = {
      {WPAuthTokenProvider::GoogleSignIn, "",
       "{" + profile + R"("useGoogleAuth":1,"useFacebookAuth":0,"useQuorvelSignInAuth":0})",
       "Gabi Gómez", "Gabi"},
      {WPAuthTokenProvider::Facebook, "",
       "{" + profile + R"("useGoogleAuth":0,"useFacebookAuth":1,"useQuorvelSignInAuth":0})",
       "Gabi Gómez", "Gabi"},
      {WPAuthTokenProvider::JwtTokenAuth, "",
       R"({"email":"gabi@example.com","userName":"","firstName":"","lastName":"",)"
       R"("avatarImage":"","tokenId":"","useGoogleAuth":0,"useFacebookAuth":0,)"
       R"("useQuorvelSignInAuth":1})",
       "Gabi Gómez", "Gabi"},
      {WPAuthTokenProvider::QuorvelSignIn, "ana@example.com",
       R"({"email":"ana@example.com","userName":"QVS-ana@example.com","firstName":"ana",)"
       R"("lastName":"","avatarImage":"","tokenId":"","useGoogleAuth":0,"useFacebookAuth":0,)"
       R"("useQuorvelSignInAuth":1})",
       "QVS-ana@example.com", "ana"},
      {WPAuthTokenProvider::QuorvelSignIn, "sin-arroba",
       R"({"email":"sin-arroba","userName":"QVS-sin-arroba","firstName":"sin-arroba",)"
       R"("lastName":"","avatarImage":"","tokenId":"","useGoogleAuth":0,"useFacebookAuth":0,)"
       R"("useQuorvelSignInAuth":1})",
       "QVS-sin-arroba", "sin-arroba"},
  };
  // The email differs from those sent, so finding it in the account proves it came from the
  // answer. This path names the token "accesstoken", where the plain sign-in has "token".
  site.Answer(kProviderPath, 200, R"({"email":"site@example.com","accesstoken":"site-token-1"})");
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::size_t before = site.Requests().size();
    AccountManager& account = *scene->account;
    // Set again for each case, because the previous answer replaced the email and token, and a
    // QuorvelSignIn case replaces the names too.
    account.currentUserEmail = "gabi@example.com";
    account.currentUserName = "Gabi Gómez";
    account.currentUserFirstName = "Gabi";
    account.currentUserLastName = "Gómez";
    account.currentUserImage = "https://img.example/gabi.png";
    account.currentUserToken = "google-id";
    scene->signUpEmail->SetText(c.formEmail);
    // One scene serves all cases, so the wait is for one result more than before.
    const int results = scene->results;
    scene->RequestSignIn(c.provider);
    ASSERT_TRUE(scene->RunUntil([&] { return scene->results > results; }));
    ASSERT_EQ(site.Requests().size(), before + 1);
    EXPECT_EQ(site.Requests().back().path, kProviderPath);
    EXPECT_EQ(site.Requests().back().body, c.body);
    EXPECT_EQ(account.currentAuthResult, AuthResult::Success);
    EXPECT_EQ(account.currentUserName, c.userName);
    EXPECT_EQ(account.currentUserFirstName, c.firstName);
    EXPECT_EQ(account.currentUserEmail, "site@example.com");
    EXPECT_EQ(account.currentUserToken, "site-token-1");
  }
}

TEST_F(WPAccountsTest, RequestsForOtherProvidersAreLeftAlone) {
  // The site could answer a plain sign-in, so the empty request list below shows that nothing was
  // sent, not that a call failed.
  site.Answer(kTokenPath, 200, R"({"token":"t","id":"1"})");
  Open();
  scene->account->RequestSignIn(AuthProviderType::GoogleSignIn, true);
  ASSERT_TRUE(Result());
  scene->account->SetLoginType(static_cast<int>(AuthProviderType::Facebook));
  scene->account->RequestSignUp();
  // A sign-up that no back end takes must still produce a result, or the caller would wait
  // forever.
  ASSERT_TRUE(scene->RunUntil([&] { return scene->results > 1; }));
  EXPECT_THAT(site.Requests(), IsEmpty());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail) << "no back end took them";
}

TEST_F(WPAccountsTest, UnexpectedSignInAnswerFailsSayingSoWithTheProfileUntouched) {
  struct Case {
    WPAuthTokenProvider provider;
    const char* path;
    std::string body;
  };
  // Each answer has status 200, so only its content can cause the failure: an id of the wrong JSON
  // type, a page that is not JSON, and a missing token on either path.
  const Case cases[] = {
      {WPAuthTokenProvider::None, kTokenPath, R"({"token":"t","id":7})"},  // id: a number
      {WPAuthTokenProvider::None, kTokenPath, "<html>Bienvenida</html>"},
      {WPAuthTokenProvider::None, kTokenPath, R"({"id":"7","user_email":"a@b.c"})"},  // no token
      {WPAuthTokenProvider::JwtTokenAuth, kProviderPath, R"({"email":"a@b.c"})"},
  };
  Open();
  int results = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    site.Answer(c.path, 200, c.body);
    // A marker that shows whether any part of a bad answer was taken. The third case carries a
    // usable id of "7", and still "before" must remain.
    scene->account->currentUserId = "before";
    scene->account->currentUserToken = "";
    scene->signInUser->SetText("ana");
    scene->RequestSignIn(c.provider);
    ASSERT_TRUE(scene->RunUntil([&] { return scene->services->BoxOpen(); }));
    EXPECT_EQ(scene->services->BoxText(), kUnexpectedAnswerText);
    // The box has to be answered first, and only then is the failed result awaited.
    scene->services->box->YesButton();
    ASSERT_TRUE(scene->RunUntil([&] { return scene->results > results; }));
    results = scene->results;
    EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
    EXPECT_EQ(scene->account->currentUserId, "before");
    EXPECT_EQ(scene->account->currentUserToken, "");
  }
}

TEST_F(WPAccountsTest, WithoutTheSitesAddressSignInAndSignUpSayTheAppIsNotConfigured) {
  // Only the address is empty. The site token stays set, so the sign-up below cannot be failing
  // for lack of it.
  settings = SiteSettings("", kSiteToken);
  Open();
  scene->signInUser->SetText("ana");
  scene->RequestSignIn(WPAuthTokenProvider::None);
  ASSERT_TRUE(scene->RunUntil([&] { return scene->services->BoxOpen(); }));
  EXPECT_THAT(scene->services->BoxText(), HasSubstr("no está configurada"));
  scene->services->box->YesButton();
  ASSERT_TRUE(Result());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);

  scene->signUpUser->SetText("ana");
  scene->RequestSignUp();
  ASSERT_TRUE(scene->RunUntil([&] { return scene->services->BoxOpen(); }));
  EXPECT_THAT(scene->services->BoxText(), HasSubstr("no está configurada"));
  scene->services->box->YesButton();
  ASSERT_TRUE(scene->RunUntil([&] { return scene->results > 1; }));
  EXPECT_THAT(site.Requests(), IsEmpty());
}

TEST_F(WPAccountsTest, SignUpBodyFollowsTheFormsFieldsAndCarriesTheSiteTokenOnlyWhenAsked) {
  // The new user's id is a JSON number here, unlike in the sign-in answer, and ends up in the
  // account as the text "12".
  site.Answer(kUsersPath, 201,
              R"({"id":12,"username":"ana","name":"Ana Paz","email":"ana@example.com",)"
              R"("slug":"ana","roles":["subscriber"]})");
  Open();
  // Old sign-in texts are put in so that the checks after the sign-up can show them replaced and
  // cleared.
  scene->signInUser->SetText("lectora");  // the previous reader's
  scene->signInPassword->SetText("Lectura-2024");
  // User name and email are sent in lower case, the password as typed.
  scene->signUpUser->SetText("Ana");
  scene->signUpEmail->SetText("Ana@Example.COM");
  scene->signUpPassword->SetText("Clave Segura");
  Log::Capture log;
  scene->RequestSignUp();
  ASSERT_TRUE(Result());
  for (const std::string& line : log.Lines()) {
    EXPECT_THAT(line, ::testing::Not(HasSubstr("Clave Segura"))) << "password logged";
    EXPECT_THAT(line, ::testing::Not(HasSubstr(kSiteToken))) << "site token logged";
  }
  ASSERT_EQ(site.Requests().size(), 1u);
  // The name is the first name, a space and the last name, so without those fields it is a single
  // space. A field the form lacks gives an empty list in meta, not a list with an empty text.
  EXPECT_EQ(site.Requests()[0].body,
            R"({"username":"ana","name":" ","first_name":"","last_name":"",)"
            R"("email":"ana@example.com","password":"Clave Segura","meta":{"phone":[],)"
            R"("country":[],"city":[],"province":[],"address":[],"postalcode":[]}})");
  EXPECT_EQ(site.Requests()[0].authorization, std::string("Bearer ") + kSiteToken);
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->account->currentUserId, "12");
  EXPECT_EQ(scene->account->currentUserName, "ana");
  EXPECT_EQ(scene->account->currentUserEmail, "ana@example.com");
  EXPECT_EQ(scene->wordpress->newWordpressJwtSignUp.password, "") << "not kept after sending";
  // The sign-in form that follows names the new reader, with no one's password in it.
  EXPECT_EQ(scene->signInUser->GetText(), "ana");
  EXPECT_EQ(scene->signInPassword->GetText(), "");

  using W = WPAccountsManager;
  // The optional fields join the running scene, so the second sign-up shows the same body with
  // them filled. The order of adding does not matter: the province is added before the city but
  // follows it in the JSON.
  scene->AddField(&W::signUpFirstNameField, "Ana");
  scene->AddField(&W::signUpLastNameField, "Paz");
  scene->AddField(&W::signUpPhoneField, "+54 11 5555-0101");
  scene->AddField(&W::signUpCountryField, "Argentina");
  scene->AddField(&W::signUpProvinceField, "Santa Fe");
  scene->AddField(&W::signUpCityField, "Rosario");
  scene->AddField(&W::signUpAddressField, "Córdoba 1234");
  scene->AddField(&W::signUpPostalCodeField, "2000");
  // With this switch off, the second request must carry no Authorization header at all.
  scene->wordpress->useToken = false;
  scene->RequestSignUp();
  ASSERT_TRUE(scene->RunUntil([&] { return scene->results > 1; }));
  ASSERT_EQ(site.Requests().size(), 2u);
  // The password is sent again without being retyped: the copy in the request data was cleared
  // after the first sign-up, but the form's own field was not.
  EXPECT_EQ(site.Requests()[1].body,
            R"({"username":"ana","name":"Ana Paz","first_name":"Ana","last_name":"Paz",)"
            R"("email":"ana@example.com","password":"Clave Segura","meta":{)"
            R"("phone":["+54 11 5555-0101"],"country":["Argentina"],"city":["Rosario"],)"
            R"("province":["Santa Fe"],"address":["Córdoba 1234"],"postalcode":["2000"]}})");
  EXPECT_EQ(site.Requests()[1].authorization, "");
}

TEST_F(WPAccountsTest, SignUpEndsAsFailureWithoutSendingWhenTheSiteTokenIsNotSet) {
  // The address is valid and only the token is empty, while useToken keeps its default, so the
  // sign-up needs a token it does not have.
  settings = SiteSettings(site.Url(), "");
  Open();
  scene->signUpUser->SetText("ana");
  Log::Capture log;
  scene->RequestSignUp();
  ASSERT_TRUE(Result());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  EXPECT_THAT(site.Requests(), IsEmpty());
  // The log has to name the setting, since this failure is reported without waiting for a box to
  // be answered.
  EXPECT_TRUE(log.Contains("site.user_token")) << ::testing::PrintToString(log.Lines());
}

TEST_F(WPAccountsTest, ExistenceCheckAlertsForEachTakenValueAndOnlyAFreeFormIsSignedUp) {
  // The answers hold the words "true" and "false" as strings, and "true" means that the value is
  // taken. Alerts are listed in the order they must appear, user name before email.
  struct Case {
    const char* answer;
    std::vector<std::string> alerts;
    bool signedUp;
  };
  const Case cases[] = {
      {R"({"username":"true","email":"false"})", {"Error: Invalid Username!"}, false},
      {R"({"username":"true","email":"true"})",
       {"Error: Invalid Username!", "Error: Invalid Email!"},
       false},
      {R"({"username":"false","email":"true"})", {"Error: Invalid Email!"}, false},
      {R"({"username":"false","email":"false"})", {}, true},
  };
  // The sign-up would succeed in every case, so only the existence check can stop a refused form.
  site.Answer(kUsersPath, 201, R"({"id":3,"username":"ana","email":"ana@example.com"})");
  Open();
  scene->wordpress->validateUsernameAndEmail = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    site.Answer(kCheckPath, 200, c.answer);
    // The count also makes the user name: the refused cases send one request each, so the names
    // run from "ana0" to "ana3".
    const std::size_t before = site.Requests().size();
    const int results = scene->results;
    // A new user name each time, so that no earlier pass is reused.
    scene->signUpUser->SetText("ana" + std::to_string(before));
    scene->signUpEmail->SetText("ana@example.com");
    scene->RequestSignUp();
    EXPECT_EQ(scene->AlertsUntilFree(), c.alerts);
    if (c.signedUp) {
      ASSERT_TRUE(scene->RunUntil([&] { return scene->results > results; }));
    }
    const std::vector<FakeSite::Seen> requests = site.Requests();
    ASSERT_GT(requests.size(), before);
    EXPECT_EQ(requests[before].path, kCheckPath);
    EXPECT_EQ(requests[before].body,
              R"({"username":"ana)" + std::to_string(before) + R"(","email":"ana@example.com"})");
    // A free form makes two requests, the check and then the sign-up. A refused one stops after
    // the check.
    EXPECT_EQ(requests.size(), before + (c.signedUp ? 2 : 1));
    EXPECT_EQ(scene->validation->currentValidationResult,
              c.signedUp ? ValidationResult::Success : ValidationResult::Fail);
    EXPECT_EQ(scene->account->currentAuthResult,
              c.signedUp ? AuthResult::Success : AuthResult::Fail);
    EXPECT_EQ(scene->results, results + (c.signedUp ? 1 : 0)) << "a refused form calls no one";
    // The loader must not stay up, above all after a refusal, where no result routine is called
    // that could lower it.
    EXPECT_NE(scene->services->loader->currentLoaderBoxState, CurrentLoaderBoxState::Loading);
  }
}

// Here the meaning of the answer is reversed: an email the site knows passes, and an unknown one
// raises the alert. The user name is "false" both times and plays no part.
TEST_F(WPAccountsTest, EmailOnlyCheckPassesOnlyForAKnownEmail) {
  Open();
  struct Case {
    const char* answer;
    ValidationResult result;
    bool alert;
  };
  for (const Case& c :
       {Case{R"({"username":"false","email":"false"})", ValidationResult::Fail, true},
        Case{R"({"username":"false","email":"true"})", ValidationResult::Success, false}}) {
    SCOPED_TRACE(c.answer);
    site.Answer(kCheckPath, 200, c.answer);
    // The wait below ends on this flag, so leaving it set by the first case would end the second
    // before its answer came.
    scene->wordpress->validateUsernameAndEmailComplete = false;
    ASSERT_TRUE(scene->wordpress->ValidateUsernameAndEmailIfExist(nullptr, nullptr, true));
    // No step lies between the two calls, so the first check is still running and the second must
    // be turned away.
    EXPECT_FALSE(scene->wordpress->ValidateUsernameAndEmailIfExist(nullptr, nullptr, true))
        << "one check at a time";
    bool alerted = false;
    // The condition also answers the box, since the engine is stepped only inside this wait. The
    // text is noted before the box is closed.
    ASSERT_TRUE(scene->RunUntil([&] {
      if (scene->services->BoxOpen()) {
        alerted = scene->services->BoxText() == "Invalid Email!";
        scene->services->box->YesButton();
      }
      return scene->wordpress->validateUsernameAndEmailComplete;
    }));
    EXPECT_EQ(alerted, c.alert);
    EXPECT_EQ(scene->validation->currentValidationResult, c.result);
  }
}

TEST_F(WPAccountsTest, PassedChecksAreNotRepeatedForTheSameFormButAreForAChangedOne) {
  site.Answer(kCheckPath, 200, R"({"username":"false","email":"false"})");
  // The sign-up is refused each time, so the same form can be sent again after a passed check.
  site.Answer(kUsersPath, 500, R"({"code":"boom"})");
  Open();
  scene->wordpress->validateUsernameAndEmail = true;
  scene->signUpUser->SetText("ana");
  scene->signUpEmail->SetText("ana@example.com");
  // Makes one complete sign-up attempt and waits for its own result. A plain alert is left alone,
  // because only a box that asks a question gets the No that gives up the retry.
  auto attempt = [&] {
    const int results = scene->results;
    scene->RequestSignUp();
    // The site's refusal asks whether to retry: no.
    EXPECT_TRUE(scene->RunUntil([&] {
      if (scene->services->BoxOpen() && scene->services->BoxAsks())
        scene->services->box->NoButton();
      return scene->results > results;
    }));
    EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  };
  // Lists the paths in order of arrival, which shows both whether a check was made and that it
  // came before the sign-up.
  auto paths = [&] {
    std::vector<std::string> seen;
    for (const auto& request : site.Requests()) seen.push_back(request.path);
    return seen;
  };
  attempt();
  attempt();
  // The first attempt checks and then signs up; the second relies on the earlier pass and only
  // signs up.
  EXPECT_THAT(paths(), ElementsAre(kCheckPath, kUsersPath, kUsersPath));
  // The stored pass belongs to the exact form that was checked, so a new email alone is enough to
  // require another check.
  scene->signUpEmail->SetText("otra@example.com");
  attempt();
  EXPECT_THAT(paths(), ElementsAre(kCheckPath, kUsersPath, kUsersPath, kCheckPath, kUsersPath));
}

// codeCheck selects the check by mailed code, otherwise the existence check is used. signUp
// selects a sign-up, otherwise a QuorvelSignIn sign-in is requested.
struct UnrunnableCheck {
  const char* what;
  bool withValidation;
  bool codeCheck;
  bool signUp;
  bool calledBack;  // through the result routine, which leaves the loader to the app shell
};
struct WPAccountsUnrunnableCheckTest : WPAccountsTest,
                                       ::testing::WithParamInterface<UnrunnableCheck> {};

TEST_P(WPAccountsUnrunnableCheckTest, EndsTheRequestAtOnceInsteadOfWaiting) {
  const UnrunnableCheck& c = GetParam();
  Open(c.withValidation);
  // Marks the manager as busy with a validation that nobody will finish, so a request that waited
  // for it would never end.
  if (c.withValidation) scene->validation->currentValidationState = ValidationState::Validating;
  // Exactly one of the two checks is switched on, so each case meets only the obstacle it is named
  // for.
  scene->wordpress->validateUsernameAndEmail = !c.codeCheck;
  scene->wordpress->validateByCodeVerification = c.codeCheck;
  scene->signUpEmail->SetText("ana@example.com");
  // Plays the button that started the request and was disabled by it. Ending the request must
  // enable it again, or the user could not try once more.
  Button& pressed = GameObject::Create("Pressed").AddComponent<Button>();
  pressed.interactable = false;
  scene->account->lastButtonSubmitted = &pressed;
  scene->account->useLastButtonSubmitted = true;
  Log::Capture log;
  if (c.signUp) {
    scene->RequestSignUp();
  } else {
    scene->RequestSignIn(WPAuthTokenProvider::QuorvelSignIn);
  }
  ASSERT_TRUE(scene->RunUntilFree(30));
  // Three more seconds after the end, so that a late callback or request would still be counted
  // below.
  engine.RunFor(3);
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Fail);
  EXPECT_EQ(scene->account->currentAuthRequestState, AuthRequestState::FreeForUse);
  EXPECT_TRUE(pressed.interactable);
  EXPECT_THAT(site.Requests(), IsEmpty());
  EXPECT_EQ(scene->results, c.calledBack ? 1 : 0);
  if (!c.calledBack) {
    EXPECT_NE(scene->services->loader->currentLoaderBoxState, CurrentLoaderBoxState::Loading);
  }
  if (!c.withValidation) {
    EXPECT_TRUE(log.Contains("You Need the ValidationManager In the Scene :'("));
  }
}

// Only the last case reports through the result routine. The names also become the test names, so
// they have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WPAccountsUnrunnableCheckTest,
    ::testing::Values(UnrunnableCheck{"SignUpWithoutValidationManager", false, false, true, false},
                      UnrunnableCheck{"PartnerSignInWithoutValidationManager", false, true, false,
                                      false},
                      UnrunnableCheck{"SignUpWhileValidationBusy", true, false, true, false},
                      UnrunnableCheck{"PartnerSignInWhileValidationBusy", true, true, false, true}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(WPAccountsTest, TestAccountSignsInWithoutACodeAndSupportIsToldByMail) {
  MailSink sink;
  // Mail and account settings are all made before Open, which hands them to the scene.
  testing::UseMailSink(settings, sink);
  settings.Set("accounts.test_user_email", "tester@pelko.test");
  settings.Set("accounts.test_account_mailbox", "soporte@pelko.test");
  site.Answer(kProviderPath, 200, R"({"email":"tester@pelko.test","accesstoken":"t"})");
  Open();
  scene->wordpress->validateByCodeVerification = true;
  // The typed email equals the configured test account, which must skip the code although checking
  // by code is switched on.
  scene->signUpEmail->SetText("tester@pelko.test");
  // Fixes the local clock so that the date in the notice can be compared as text: month first,
  // with the hour 2 written as "02".
  ScopedLocalTime fixed({2026, 12, 20, 2, 30, 32, 0});
  scene->RequestSignIn(WPAuthTokenProvider::QuorvelSignIn);
  ASSERT_TRUE(Result());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(scene->validation->currentValidationState, ValidationState::FreeForUse)
      << "no code asked of the test account";
  ASSERT_EQ(sink.Messages().size(), 1u);
  // The notice goes to the configured mailbox, not to the address that signed in.
  EXPECT_THAT(sink.Messages()[0], HasSubstr("X-Envelope-To: soporte@pelko.test"));
  EXPECT_THAT(sink.Messages()[0], HasSubstr("Subject: Pelko - Test Account Used"));
  EXPECT_THAT(sink.Messages()[0],
              HasSubstr("Auth - Name: User Test, Email: tester@pelko.test, Date: 12/20/2026 "
                        "02:30:32"));
}

TEST_F(WPAccountsTest, TestAccountNoticeThatCannotGoOutDoesNotHoldTheSignIn) {
  settings.Set("accounts.test_user_email", "tester@pelko.test");  // no mailbox, no relay
  site.Answer(kProviderPath, 200, R"({"email":"tester@pelko.test","accesstoken":"t"})");
  Open();
  scene->signUpEmail->SetText("tester@pelko.test");
  scene->RequestSignIn(WPAuthTokenProvider::QuorvelSignIn);
  std::vector<std::string> alerts;
  // Alerts are collected and closed while stepping, so that an open box cannot hold up the sign-in
  // and the exact list can be checked afterwards.
  ASSERT_TRUE(scene->RunUntil([&] {
    if (scene->services->BoxOpen()) {
      alerts.push_back(scene->services->BoxText());
      scene->services->box->YesButton();
    }
    return scene->results > 0;
  }));
  EXPECT_THAT(alerts, ElementsAre("Error sending notification"));
  // The failed notice costs one alert, but the sign-in request is still sent and its answer taken.
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_EQ(site.Requests().size(), 1u);
}

// Two empty texts are equal, so comparing the field with the setting is not enough: an unset test
// account must match nothing.
TEST_F(WPAccountsTest, WithoutATestAccountAnEmptyPartnerFieldIsNoTestSignIn) {
  MailSink sink;
  // The sink is connected so that a notice sent by mistake would be seen in it.
  testing::UseMailSink(settings, sink);
  site.Answer(kTokenPath, 200, R"({"token":"t","id":"1"})");
  Open();
  scene->RequestSignIn(WPAuthTokenProvider::None);  // testUserEmail and the field both empty
  ASSERT_TRUE(Result());
  EXPECT_EQ(scene->account->currentAuthResult, AuthResult::Success);
  EXPECT_THAT(sink.Messages(), IsEmpty());
}

TEST(WPAccountsScene, SceneFileSetsTheBackEndsInputsAndSwitchesAndBindsItsOperations) {
  testing::AccountTestStore store;
  Engine engine;
  // The scene text names component types as strings, so they must be registered before it is
  // built.
  RegisterAllComponents();
  // The button's target "WP" is listed after the button, so the binding has to work for an object
  // that comes later in the text. The other fields cover references by object name, a switch, an
  // enum value given by name and a text.
  constexpr std::string_view kScene = R"({"objects": [
    {"name": "User", "components": [{"type": "InputField"}]},
    {"name": "Mail", "components": [{"type": "InputField"}]},
    {"name": "Partner", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": "WP", "component": "WPAccountsManager",
        "operation": "SetQuorvelSignInProvider"}]}}]},
    {"name": "WP", "components": [{"type": "WPAccountsManager", "fields": {
       "signInUserNameField": {"ref": "User"}, "signUpEmailField": {"ref": "Mail"},
       "validateByCodeVerification": true, "currentAuthTokenProvider": "JwtTokenAuth",
       "loaderPopupOnTokenProviderText": "Cargando..."}}]}]})";
  Result<boost::json::value> parsed = ParseSceneText(kScene, "wp.json");
  ASSERT_TRUE(parsed) << parsed.error();
  Result<Scene*> built = BuildScene(engine, *parsed, "wp.json", "WP", LoadSceneMode::Additive);
  ASSERT_TRUE(built) << built.error();
  // One step lets the new components start before the shared instance is read.
  engine.Step(Engine::kDefaultStep);
  WPAccountsManager* wp = WPAccountsManager::Instance.Get();
  ASSERT_NE(wp, nullptr);
  EXPECT_EQ(wp->signInUserNameField.Get(), (*built)->Find("User")->GetComponent<InputField>());
  EXPECT_EQ(wp->signUpEmailField.Get(), (*built)->Find("Mail")->GetComponent<InputField>());
  EXPECT_TRUE(wp->validateByCodeVerification);
  EXPECT_EQ(wp->currentAuthTokenProvider, WPAuthTokenProvider::JwtTokenAuth);
  EXPECT_EQ(wp->loaderPopupOnTokenProviderText, "Cargando...");
  (*built)->Find("Partner")->GetComponent<Button>()->Press();
  // The press ran the operation bound in the scene text, which replaces the JwtTokenAuth value
  // loaded from the same text.
  EXPECT_EQ(wp->currentAuthTokenProvider, WPAuthTokenProvider::QuorvelSignIn);
}

}  // namespace
}  // namespace pelko
