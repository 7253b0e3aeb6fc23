#pragma once
// The social back ends of the account manager against the test identity providers (the
// site's own, in this process, on a loopback port), with a stand-in for the system
// browser: the URL opener records the authorization address and the test "browser"
// follows it over HTTP, redirects and all, to the app's loopback listener.
//
//   SocialSignInScene scene(store, engine);
//   scene.account->RequestGoogleSignIn();
//   ASSERT_TRUE(scene.RunUntilOpened());
//   BrowserVisit visit = scene.Browse();            // the provider signs the test user in
//   ASSERT_TRUE(scene.RunUntilResult(visit));

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <optional>
#include <string>

#include "account_test_store.h"
#include "accounts/account_manager.h"
#include "accounts/facebook_manager.h"
#include "accounts/google_play_games_manager.h"
#include "accounts/google_sign_in_manager.h"
#include "platform/auth/url_query.h"
#include "platform/engine/engine.h"
#include "platform/native/url_opener.h"
#include "services/service_test_scene.h"
#include "site/src/identity_provider.h"
#include "support/http_test_server.h"

namespace pelko::testing {

inline site::IdentitySettings TestProviders() {
  site::IdentitySettings identity;
  identity.googleClientId = "pelko-google-test";
  identity.facebookAppId = "pelko-facebook-test";
  identity.testUser = {"1098", "ana@pelko.test", "Ana", "Paz", "https://idp.test/ana.png"};
  return identity;
}

// The app's settings for the providers of `server`.
inline Settings ProviderSettings(const HttpTestServer& server) {
  Settings settings(Settings::FixedEnvironment({}));
  settings.Set("auth.google.client_id", "pelko-google-test");
  settings.Set("auth.google.authorization_url", server.Url("/oauth/google/authorize"));
  settings.Set("auth.google.token_url", server.Url("/oauth/google/token"));
  settings.Set("auth.google.keys_url", server.Url("/oauth/google/certs"));
  settings.Set("auth.google.issuer", server.Url("/oauth/google"));
  settings.Set("auth.facebook.client_id", "pelko-facebook-test");
  settings.Set("auth.facebook.authorization_url", server.Url("/oauth/facebook/dialog"));
  settings.Set("auth.facebook.token_url", server.Url("/oauth/facebook/access_token"));
  settings.Set("auth.facebook.graph_url", server.Url("/oauth/facebook"));
  return settings;
}

// What the browser saw: the last address it was sent to (the loopback redirect, with the
// code) and that page's status.
struct BrowserVisit {
  std::future<std::pair<int, std::string>> page;
};

class SocialSignInScene {
 public:
  SocialSignInScene(AccountTestStore& store, Engine& engine, bool development = false,
                    const std::function<void(Settings&)>& adjust = {})
      : provider(TestProviders(), ""),
        server([this](httplib::Server& s) { provider.AddRoutes(s); }),
        engine_(engine) {
    provider.SetBaseUrl(server.Url(""));
    Settings settings = ProviderSettings(server);
    if (adjust) adjust(settings);
    store.UseBuild(development, "LinuxPlayer", std::move(settings));
    services.emplace(engine);
    service = &services->Add<ServiceManager>("Service");
    account = &services->Add<AccountManager>("Accounts");
    account->OnLoginResultCallback.Add([this] { ++results; });
    google = &services->Add<GoogleSignInManager>("Google");
    facebook = &services->Add<FacebookManager>("Facebook");
    games = &services->Add<GooglePlayGamesManager>("PlayGames");
  }

  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
    return services->RunUntil(*service, done, maxSeconds);
  }
  bool RunUntilOpened() {
    return RunUntil([&] { return !opener.opened.empty(); }, 5);
  }
  // The authorization address's query.
  [[nodiscard]] std::map<std::string, std::string> Asked() const {
    const std::string& url = opener.opened.back();
    return ParseQuery(url.substr(url.find('?') + 1));
  }

  // Follows `url` as a browser does, on its own thread, while the frames go on.
  BrowserVisit Visit(const std::string& url) {
    return {std::async(std::launch::async, [url] {
      const std::size_t pathStart = url.find('/', url.find("//") + 2);
      httplib::Client browser(url.substr(0, pathStart));
      browser.set_follow_location(true);
      browser.set_read_timeout(std::chrono::seconds(20));
      auto answer = browser.Get(url.substr(pathStart));
      if (!answer) return std::pair<int, std::string>{0, std::string()};
      return std::pair<int, std::string>{answer->status, answer->location};
    })};
  }
  BrowserVisit Browse() { return Visit(opener.opened.back()); }
  // The loopback redirect as a provider would send it, with `query` of our choosing.
  BrowserVisit Redirect(const std::string& query) {
    return Visit(Asked().at("redirect_uri") + "?" + query);
  }

  // Until the account manager has reported and the browser has its page.
  bool RunUntilResult(BrowserVisit& visit, double maxSeconds = 60) {
    const bool reported = RunUntil(
        [&] {
          return results > 0 &&
                 visit.page.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        },
        maxSeconds);
    if (reported) last = visit.page.get();
    return reported;
  }
  bool RunUntilReported(double maxSeconds = 600) {
    return RunUntil([&] { return results > 0; }, maxSeconds);
  }

  site::IdentityProvider provider;
  HttpTestServer server;
  UrlOpener::Recorder opener;
  std::optional<ServiceScene> services;
  ServiceManager* service = nullptr;
  AccountManager* account = nullptr;
  GoogleSignInManager* google = nullptr;
  FacebookManager* facebook = nullptr;
  GooglePlayGamesManager* games = nullptr;
  int results = 0;
  std::pair<int, std::string> last;  // the browser's last status and address

 private:
  Engine& engine_;
};

}  // namespace pelko::testing
