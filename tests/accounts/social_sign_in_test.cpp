// The Google, Facebook and Play Games back ends against the test identity providers:
// success, cancel, provider error and bad tokens, a stray or missing redirect, settings
// that are missing, and the development short cut.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/auth/url_query.h"
#include "platform/engine/log.h"
#include "social_sign_in_scene.h"

namespace pelko {
namespace {

using testing::AccountTestStore;
using testing::BrowserVisit;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::SocialSignInScene;

// The authorization code the browser carried back, from the address it ended on.
std::string CodeIn(const std::string& address) {
  // An address with no query or no code gives an empty string, which ExpectNoSecretIn skips, so a
  // lost code weakens that check instead of failing it.
  const std::size_t question = address.find('?');
  if (question == std::string::npos) return {};
  auto query = ParseQuery(address.substr(question + 1));
  return query.count("code") ? query.at("code") : std::string();
}

void ExpectNoSecretIn(const Log::Capture& log, const std::vector<std::string>& secrets) {
  for (const std::string& line : log.Lines()) {
    for (const std::string& secret : secrets) {
      // Every string contains the empty string, so an empty secret would fail on the first log
      // line; skipping it keeps the check for the real ones.
      if (!secret.empty()) {
        EXPECT_THAT(line, Not(HasSubstr(secret)));
      }
    }
  }
}

TEST(SocialSignIn, GoogleSignsInThroughTheBrowserAndTrustsOnlyAVerifiedIdToken) {
  AccountTestStore store;
  // Locals are destroyed in reverse order, so the scene, which keeps a reference to the engine,
  // goes before it. Keep this order when adding objects.
  Engine engine;
  SocialSignInScene scene(store, engine);
  Log::Capture log;
  scene.account->RequestGoogleSignIn();
  ASSERT_TRUE(scene.RunUntilOpened());
  ASSERT_EQ(scene.opener.opened.size(), 1u);  // only the Google back end acted
  const auto asked = scene.Asked();
  EXPECT_EQ(asked.at("client_id"), "pelko-google-test");
  EXPECT_EQ(asked.at("response_type"), "code");
  EXPECT_EQ(asked.at("code_challenge_method"), "S256");
  // A SHA-256 digest is 32 bytes, or 256 bits. Base64url carries 6 bits a character, so without
  // padding it takes 43 characters (42 would hold only 252 bits).
  EXPECT_EQ(asked.at("code_challenge").size(), 43u);
  EXPECT_FALSE(asked.at("state").empty());
  EXPECT_FALSE(asked.at("nonce").empty());
  // The listener's port can differ from run to run, so only the part before it is fixed here.
  EXPECT_THAT(asked.at("redirect_uri"), ::testing::StartsWith("http://127.0.0.1:"));

  // The browser runs on its own thread while RunUntilResult steps the frames. The visit has to
  // stay alive until then: the future comes from std::async, so destroying it early would block
  // this thread until the browser finished, with no frames running meanwhile.
  BrowserVisit visit = scene.Browse();
  ASSERT_TRUE(scene.RunUntilResult(visit));
  EXPECT_EQ(scene.last.first, 200);
  EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Success);
  const ReaderProfile& reader = scene.account->profile();
  // The provider knows the test user as 1098; the profile holds that id with a prefix for the back
  // end, G- here and F- for Facebook, so equal ids from the two do not collide.
  EXPECT_EQ(reader.currentUserId, "G-1098");
  EXPECT_EQ(reader.currentUserName, "G-1098");
  EXPECT_EQ(reader.currentUserFirstName, "Ana");
  EXPECT_EQ(reader.currentUserLastName, "Paz");
  EXPECT_EQ(reader.currentUserEmail, "ana@pelko.test");
  EXPECT_EQ(reader.currentUserImage, "https://idp.test/ana.png");
  EXPECT_TRUE(scene.provider.Verify("google", reader.currentUserToken));  // the ID token
  // Both values exist only after RunUntilResult: the token comes from the finished profile, and
  // the code from the address it stored in scene.last.
  ExpectNoSecretIn(log, {reader.currentUserToken, CodeIn(scene.last.second)});
}

TEST(SocialSignIn, FacebookSignsInAndAsksTheGraphForTheProfile) {
  AccountTestStore store;
  Engine engine;
  SocialSignInScene scene(store, engine);
  Log::Capture log;
  scene.account->RequestFacebookSignIn();
  ASSERT_TRUE(scene.RunUntilOpened());
  ASSERT_EQ(scene.opener.opened.size(), 1u);
  EXPECT_EQ(scene.Asked().at("client_id"), "pelko-facebook-test");
  // A nonce ties an ID token to one sign-in. This flow is checked through the Graph's profile
  // instead, so none is expected in the address.
  EXPECT_EQ(scene.Asked().count("nonce"), 0u);
  BrowserVisit visit = scene.Browse();
  ASSERT_TRUE(scene.RunUntilResult(visit));
  EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Success);
  const ReaderProfile& reader = scene.account->profile();
  EXPECT_EQ(reader.currentUserId, "F-1098");
  EXPECT_EQ(reader.currentUserName, "F-1098");
  EXPECT_EQ(reader.currentUserFirstName, "Ana Paz");  // the Graph's full name
  EXPECT_EQ(reader.currentUserLastName, "");
  EXPECT_EQ(reader.currentUserEmail, "ana@pelko.test");
  // The back end keeps the bare id; only the account's profile carries the prefixed one.
  EXPECT_EQ(scene.facebook->userId, "1098");
  EXPECT_EQ(reader.currentUserToken, scene.facebook->accessToken);
  EXPECT_TRUE(scene.provider.Verify("facebook", reader.currentUserToken));
  ExpectNoSecretIn(log, {reader.currentUserToken, CodeIn(scene.last.second)});
}

TEST(SocialSignIn, ACancelledOrStrayRedirectFailsWithoutTouchingTheProfile) {
  struct Case {
    const char* what;
    AuthProviderType provider;
    bool rightState;
    const char* query;
    // All the cases end in the same Fail, so this text is what shows that the intended branch was
    // taken.
    const char* logged;
  };
  const Case cases[] = {
      {"Facebook cancelled", AuthProviderType::Facebook, true, "error=access_denied",
       "User cancelled login"},
      {"Google cancelled", AuthProviderType::GoogleSignIn, true, "error=access_denied", "Canceled"},
      {"Google provider error", AuthProviderType::GoogleSignIn, true, "error=server_error",
       "the provider answered server_error"},
      {"state of another sign-in", AuthProviderType::GoogleSignIn, false, "code=stolen",
       "state does not match"},
      {"no code", AuthProviderType::Facebook, true, "", "carries no code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything is built anew for each case. RunUntilOpened and RunUntilResult test for a
    // non-empty list and a count above zero, so a reused scene would satisfy both at once with the
    // previous case's values.
    AccountTestStore store;
    Engine engine;
    SocialSignInScene scene(store, engine);
    Log::Capture log;
    scene.account->RequestSignIn(c.provider, true);
    ASSERT_TRUE(scene.RunUntilOpened());
    const std::string state = c.rightState ? scene.Asked().at("state") : "other";
    // The ampersand is added only after a non-empty query: a cancel gives
    // "error=access_denied&state=...", while the case without a code gives just "state=...".
    std::string query = std::string(c.query) + (*c.query ? "&" : "") + "state=" + state;
    // This goes straight to the app's listener without visiting the provider, so the listener sees
    // exactly the query built above.
    BrowserVisit visit = scene.Redirect(query);
    ASSERT_TRUE(scene.RunUntilResult(visit));
    EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Fail);
    EXPECT_EQ(scene.account->currentUserId, "");
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST(SocialSignIn, GoogleRefusesForgedExpiredAndForeignIdTokens) {
  struct Case {
    const char* what;
    std::function<void(site::IdentityProvider&)> spoil;
    // Each text belongs to a different check, so a token refused for the wrong reason still fails
    // its case.
    const char* logged;
  };
  const Case cases[] = {
      {"signed by a key nobody published",
       [](site::IdentityProvider& p) { p.signWithUnpublishedKey = true; }, "signature"},
      {"expired",
       [](site::IdentityProvider& p) {
         p.tamperClaims = [](boost::json::object& claims) {
           // The expiry lands an hour before the issue time: issued at 10000, the token expires at
           // 6400. The as_int64 call throws if the claim is not stored as a signed integer.
           claims["exp"] = claims["iat"].as_int64() - 3600;
         };
       },
       "expired"},
      {"for another app",
       [](site::IdentityProvider& p) {
         p.tamperClaims = [](boost::json::object& claims) { claims["aud"] = "someone-else"; };
       },
       "another app"},
      {"for another sign-in",
       [](site::IdentityProvider& p) {
         p.tamperClaims = [](boost::json::object& claims) { claims["nonce"] = "replayed"; };
       },
       "nonce"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccountTestStore store;
    Engine engine;
    SocialSignInScene scene(store, engine);
    // The provider has to be spoiled before the request starts, since the token is issued while
    // the browser's visit is being followed.
    c.spoil(scene.provider);
    Log::Capture log;
    scene.account->RequestGoogleSignIn();
    ASSERT_TRUE(scene.RunUntilOpened());
    BrowserVisit visit = scene.Browse();
    // The browser may still be loading its page when the box opens, so this waits for the box
    // alone; the page is collected by RunUntilResult after the box is answered.
    ASSERT_TRUE(scene.RunUntil([&] { return scene.services->BoxOpen(); }));
    EXPECT_EQ(scene.services->BoxText(),
              "No pudimos confirmar tu cuenta de Google. Inténtalo de nuevo.");
    scene.services->box->YesButton();
    ASSERT_TRUE(scene.RunUntilResult(visit));
    EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Fail);
    EXPECT_EQ(scene.account->currentUserEmail, "");
    EXPECT_EQ(scene.account->currentUserToken, "");
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST(SocialSignIn, NoAnswerAtTheListenerEndsAsAFailureAndClosesIt) {
  AccountTestStore store;
  Engine engine;
  SocialSignInScene scene(store, engine);
  // The limit is set before the request. With 30 seconds, the 25 waited below must bring no
  // result, and the further 10 reach 35, past the limit. No browser is started, so nothing answers
  // the listener.
  scene.facebook->redirectTimeoutSeconds = 30;
  Log::Capture log;
  scene.account->RequestFacebookSignIn();
  ASSERT_TRUE(scene.RunUntilOpened());
  const std::string redirect = scene.Asked().at("redirect_uri");
  EXPECT_FALSE(scene.RunUntil([&] { return scene.results > 0; }, 25));
  ASSERT_TRUE(scene.RunUntilReported(10));
  EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Fail);
  EXPECT_TRUE(log.Contains("no answer from the browser within 30 s"));
  const std::size_t portStart = redirect.rfind(':') + 1;
  httplib::Client late("127.0.0.1",
                       std::stoi(redirect.substr(portStart, redirect.find('/', portStart))));
  late.set_connection_timeout(std::chrono::seconds(2));
  // The result is false only when no HTTP response arrives. Even an error page would make it true,
  // so this shows that nothing is listening any more.
  EXPECT_FALSE(late.Get("/pelko/oauth?code=late"));
}

TEST(SocialSignIn, MissingSettingsOrThePlaceholderClientIdFailWithTheSettingNamed) {
  struct Case {
    const char* what;
    AuthProviderType provider;
    const char* key;
    const char* value;
    const char* logged;
  };
  const Case cases[] = {
      {"placeholder", AuthProviderType::GoogleSignIn, "auth.google.client_id",
       "<your client id here>", "auth.google.client_id is still the placeholder"},
      {"no key set", AuthProviderType::GoogleSignIn, "auth.google.keys_url", "",
       "set auth.google.keys_url"},
      {"no app id", AuthProviderType::Facebook, "auth.facebook.client_id", "",
       "set auth.facebook.client_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccountTestStore store;
    Engine engine;
    // The scene applies this change after filling in the working provider settings and before the
    // build takes them, so exactly one setting is wrong in each case.
    SocialSignInScene scene(store, engine, false,
                            [&](Settings& settings) { settings.Set(c.key, c.value); });
    Log::Capture log;
    scene.account->RequestSignIn(c.provider, true);
    ASSERT_TRUE(scene.RunUntil([&] { return scene.services->BoxOpen(); }));
    EXPECT_THAT(scene.services->BoxText(), HasSubstr("no está disponible en este momento"));
    scene.services->box->YesButton();
    // No browser was started, so there is no visit to collect and only the account's report is
    // awaited.
    ASSERT_TRUE(scene.RunUntilReported(10));
    EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Fail);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(scene.opener.opened.empty());
  }
}

TEST(SocialSignIn, TheShortCutRunsOnlyInDevelopmentOnTheDesktop) {
  for (AuthProviderType provider : {AuthProviderType::GoogleSignIn, AuthProviderType::Facebook}) {
    SCOPED_TRACE(static_cast<int>(provider));
    AccountTestStore store;
    Engine engine;
    SocialSignInScene scene(store, engine, true);
    scene.account->RequestSignIn(provider, true);
    ASSERT_TRUE(scene.RunUntilReported(10));
    EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Success);
    // Success with no address opened shows that the short cut bypassed the provider altogether.
    EXPECT_TRUE(scene.opener.opened.empty());
    EXPECT_EQ(scene.account->currentUserId, "");  // the profile is left as it was
  }
  // Outside development the same request goes to the provider.
  AccountTestStore store;
  Engine engine;
  SocialSignInScene scene(store, engine, false);
  scene.account->RequestGoogleSignIn();
  // An opened address is enough to show which path was taken; nobody follows it, and the sign-in
  // is still pending when the scene is destroyed.
  EXPECT_TRUE(scene.RunUntilOpened());
}

TEST(SocialSignIn, PlayGamesIsNotAvailableHereAndSaysSoInSpanish) {
  AccountTestStore store;
  Engine engine;
  SocialSignInScene scene(store, engine);
  scene.account->RequestSignIn(AuthProviderType::GooglePlayGames, true);
  ASSERT_TRUE(scene.RunUntil([&] { return scene.services->BoxOpen(); }));
  EXPECT_EQ(scene.services->BoxTitle(), "Google Play Juegos");
  EXPECT_EQ(scene.services->BoxText(),
            "Google Play Juegos no está disponible en este dispositivo.");
  scene.services->box->YesButton();
  ASSERT_TRUE(scene.RunUntilReported(10));
  EXPECT_EQ(scene.account->currentAuthResult, AuthResult::Fail);
  EXPECT_TRUE(scene.opener.opened.empty());
  // Reporting the failure is not enough: the request state must also return to free once the box
  // has been answered.
  EXPECT_EQ(scene.account->currentAuthRequestState, AuthRequestState::FreeForUse);
}

}  // namespace
}  // namespace pelko
