// The reader's session against the site's word: expired and revoked tokens at start and
// mid-session, an unanswered check, and 403s to signed-in requests.
#include "accounts/session_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "account_test_store.h"
#include "accounts/account_manager.h"
#include "accounts/persistent_session.h"
#include "platform/auth/base64url.h"
#include "platform/auth/token_expiry.h"
#include "platform/engine/clock.h"
#include "services/service_test_scene.h"
#include "support/http_test_server.h"

namespace pelko {
namespace {

constexpr const char* kInvalidToken =
    R"({"code":"jwt_auth_invalid_token","message":"Expired token","data":{"status":403}})";
constexpr const char* kExpiredText = "Tu sesión ha caducado. Vuelve a iniciar sesión.";

// A token the way the site writes one, expiring `secondsLeft` from now (the app never
// checks its signature: only the site can).
std::string TokenExpiringIn(std::int64_t secondsLeft) {
  const std::int64_t now = NowUnixSeconds();
  return Base64UrlEncode(R"({"typ":"JWT","alg":"HS256"})") + "." +
         Base64UrlEncode(R"({"iat":)" + std::to_string(now) + R"(,"exp":)" +
                         std::to_string(now + secondsLeft) + R"(,"data":{"user":{"id":"7"}}})") +
         ".c2ln";
}

// The scene's pieces with a site that answers the token check as told.
struct SessionApp {
  testing::AccountTestStore store;
  std::atomic<int> siteAnswers{200};  // what the token check answers; 503: the site is down
  std::atomic<int> checks{0};
  testing::HttpTestServer server{[this](httplib::Server& s) {
    s.Post("/wp-json/jwt-auth/v1/token/validate", [this](const auto& req, auto& res) {
      ++checks;
      res.status =
          req.get_header_value("Authorization").starts_with("Bearer ") ? siteAnswers.load() : 401;
      if (res.status == 403) res.set_content(kInvalidToken, "application/json");
    });
    s.Post("/signed/refused", [](const auto&, auto& res) {
      res.status = 403;
      res.set_content(kInvalidToken, "application/json");
    });
    s.Post("/signed/not-yours", [](const auto&, auto& res) {
      res.status = 403;
      res.set_content(R"({"code":"pelko_payment_not_yours","message":"No.","data":{"status":403}})",
                      "application/json");
    });
  }};
  Engine engine;
  testing::ServiceScene scene{engine};
  ServiceManager* service = nullptr;
  AccountManager* account = nullptr;
  SessionGuard* guard = nullptr;
  int logOuts = 0;

  // The app's start with `token` saved as the reader's session: every object made in one
  // frame, as a scene load makes them, then started.
  void StartWithSavedToken(const std::string& token) {
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("site.base_url", server.Url(""));
    settings.Set("session.check_seconds", "60");
    settings.Set("session.recheck_seconds", "10");
    store.UseBuild(false, "LinuxPlayer", std::move(settings));
    if (!token.empty()) {
      ReaderProfile reader;
      reader.currentUserId = "7";
      reader.currentUserEmail = "ana@pelko.example";
      reader.currentUserToken = token;
      ASSERT_TRUE(SaveSession(reader, SessionKeys::All));
    }
    service = &GameObject::Create("Service").AddComponent<ServiceManager>();
    account = &GameObject::Create("Accounts").AddComponent<AccountManager>();
    guard = &GameObject::Create("Session").AddComponent<SessionGuard>();
    account->OnLogOutResultCallback.Add([this] { ++logOuts; });
    RunFor(0.5);
  }

  // Runs the frames of `seconds` of fixed-step time while the sockets do their work.
  void RunFor(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end) {
      engine.Step(0.05f);
      service->httpClient().Wait(std::chrono::milliseconds(1));
    }
  }
  bool RunUntil(const std::function<bool()>& done) { return scene.RunUntil(*service, done, 30); }

  // The session is gone, saved nowhere, and the reader was told why. (A session ended
  // mid-run also told the log-out listeners, which bring the start screen back.)
  [[nodiscard]] bool Ended() const {
    return !account->hasUserLogged && store.Stored() == "Empty" && scene.BoxOpen() &&
           scene.BoxText() == kExpiredText;
  }

  // A request sent with the reader's token to `path`; its outcome once known.
  ConsultServiceState SendSignedIn(const std::string& path) {
    service->StartService(server.Url(path), HttpMethod::Post, false, false, "",
                          ServiceManager::ReaderAuthorization(), {}, false, {}, false, {}, false,
                          {});
    ConsultServiceState outcome = ConsultServiceState::Consulting;
    EXPECT_TRUE(RunUntil([&] {
      outcome = service->currentServiceState;
      return !ServiceBusy(outcome);
    }));
    return outcome;
  }
};

struct SessionGuardTest : ::testing::Test, SessionApp {};

TEST(SessionGuard, AtStartTheTokenIsJudgedByItsExpiryAndThenByTheSite) {
  struct Case {
    const char* name;
    std::string token;
    int siteAnswers;
    int checks;  // how many times the site was asked
    bool ended;
  };
  const Case cases[] = {
      {"valid", TokenExpiringIn(3600), 200, 1, false},
      {"expired: ended without asking", TokenExpiringIn(-60), 200, 0, true},
      {"revoked on the site", TokenExpiringIn(3600), 403, 1, true},
      {"no readable expiry, accepted", "opaque-token", 200, 1, false},
      {"no readable expiry, refused", "opaque-token", 403, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionApp test;
    test.siteAnswers = c.siteAnswers;
    test.StartWithSavedToken(c.token);
    test.RunFor(2);
    EXPECT_EQ(test.checks, c.checks);
    EXPECT_EQ(test.Ended(), c.ended);
    if (!c.ended) {
      EXPECT_TRUE(test.account->hasUserLogged);
      EXPECT_EQ(test.account->currentUserToken, c.token);
      EXPECT_FALSE(test.scene.BoxOpen());
    }
  }
}

TEST_F(SessionGuardTest, OfflineAtStartKeepsTheSessionQuietlyAndAsksAgainUntilTheSiteAnswers) {
  siteAnswers = 503;
  StartWithSavedToken(TokenExpiringIn(3600));
  RunFor(2);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(account->hasUserLogged);
  EXPECT_FALSE(scene.BoxOpen()) << "no pop-up or retry question for the check";
  RunFor(10);
  EXPECT_EQ(checks, 2) << "asked again after session.recheck_seconds";
  EXPECT_TRUE(account->hasUserLogged);

  siteAnswers = 200;
  RunFor(10);
  EXPECT_EQ(checks, 3);
  RunFor(30);
  EXPECT_EQ(checks, 3) << "answered: the next check waits session.check_seconds";
  siteAnswers = 403;  // revoked meanwhile
  RunFor(31);
  EXPECT_EQ(checks, 4);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(logOuts, 1);
}

TEST_F(SessionGuardTest, ATokenTheSiteAcceptedEndsWhenItsExpiryComesOnTheAppsClock) {
  StartWithSavedToken(TokenExpiringIn(90));
  RunFor(80);
  EXPECT_TRUE(account->hasUserLogged);
  RunFor(12);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(logOuts, 1);
  EXPECT_TRUE(ServiceManager::ReaderAuthorization().empty()) << "the token is forgotten";
}

TEST_F(SessionGuardTest, A403ToTheReadersTokenEndsTheSessionButOtherRefusalsDoNot) {
  StartWithSavedToken(TokenExpiringIn(3600));
  RunFor(2);
  ASSERT_TRUE(account->hasUserLogged);

  EXPECT_EQ(SendSignedIn("/signed/not-yours"), ConsultServiceState::Fail);
  EXPECT_TRUE(account->hasUserLogged) << "refused for a reason of its own";
  ASSERT_TRUE(RunUntil([&] { return scene.BoxOpen(); }));
  scene.box->YesButton();
  RunFor(1);

  EXPECT_EQ(SendSignedIn("/signed/refused"), ConsultServiceState::Fail);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(scene.BoxText(), kExpiredText) << "not the wrong-password alert";
  // A second refusal of the same, now forgotten, token ends nothing more.
  scene.box->YesButton();
  RunFor(1);
  EXPECT_EQ(logOuts, 1);
}

}  // namespace
}  // namespace pelko
