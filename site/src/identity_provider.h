#pragma once
// The test identity providers the site plays for development, the demo and the tests: a
// Google-like OpenID Connect provider and a Facebook-like OAuth provider, each with an
// authorization page that signs in one configured test user at once and sends the browser
// back to the app's loopback address, a token endpoint that checks the PKCE verifier, and
// (Google) a published key set / (Facebook) a Graph-like `/me`. ID tokens are RS256 under a
// key generated when the provider is made; it lives in memory only.
//
//   IdentityProvider idp(settings.identity, "http://127.0.0.1:8080");
//   idp.AddRoutes(server);
//   //   GET  /oauth/google/authorize?...      302 -> redirect_uri?code=...&state=...
//   //   POST /oauth/google/token               {"access_token","id_token",...}
//   //   GET  /oauth/google/certs               {"keys":[{"kty":"RSA","kid",...}]}
//   //   GET  /oauth/facebook/dialog?...        302 -> redirect_uri?code=...&state=...
//   //   POST /oauth/facebook/access_token      {"access_token","token_type","expires_in"}
//   //   GET  /oauth/facebook/me?fields=...     Bearer access token -> {"id","name","email"}
//   std::optional<ProviderIdentity> who = idp.Verify("google", tokenId);
//
// Redirects go only to http://127.0.0.1 or http://localhost addresses (a native app's
// loopback listener). Codes are single-use and live five minutes. Thread-safe: the site's
// workers call it at once.

#include <httplib.h>

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "site_settings.h"

namespace pelko::site {

// Who a provider's token names, once the provider has vouched for it.
struct ProviderIdentity {
  std::string id;
  std::string email;
  std::string firstName;
  std::string lastName;
  std::string picture;
};

class IdentityProvider {
 public:
  IdentityProvider(IdentitySettings settings, std::string baseUrl);
  ~IdentityProvider();
  IdentityProvider(const IdentityProvider&) = delete;
  IdentityProvider& operator=(const IdentityProvider&) = delete;

  void AddRoutes(httplib::Server& server);
  // Where the site is reached, when that is known only after the routes were added (a test
  // server that picks its port when it starts); before the first request.
  void SetBaseUrl(std::string baseUrl) { baseUrl_ = std::move(baseUrl); }
  [[nodiscard]] bool configured(const std::string& provider) const;
  [[nodiscard]] std::string GoogleIssuer() const { return baseUrl_ + "/oauth/google"; }

  // The identity behind a Google ID token or a Facebook access token this provider issued
  // and that has not expired; nothing for any other text.
  [[nodiscard]] std::optional<ProviderIdentity> Verify(const std::string& provider,
                                                       const std::string& token) const;

  // Tests: change the claims of the next ID tokens before they are signed (an expired one,
  // another audience), or sign them with a key nobody published.
  std::function<void(boost::json::object& claims)> tamperClaims;
  bool signWithUnpublishedKey = false;

 private:
  struct Key;
  struct PendingCode {
    std::string provider;
    std::string clientId;
    std::string redirectUri;
    std::string challenge;
    std::string nonce;
    std::int64_t expiresAt = 0;
  };
  struct IssuedToken {
    std::string provider;
    std::int64_t expiresAt = 0;
  };

  void Authorize(const std::string& provider, const httplib::Request& req, httplib::Response& res);
  void Token(const std::string& provider, const httplib::Request& req, httplib::Response& res);
  void Me(const httplib::Request& req, httplib::Response& res) const;
  [[nodiscard]] std::string ClientIdOf(const std::string& provider) const;
  [[nodiscard]] std::string IdToken(const PendingCode& code, std::int64_t now) const;

  IdentitySettings settings_;
  std::string baseUrl_;
  std::unique_ptr<Key> key_;
  mutable std::mutex mutex_;
  std::map<std::string, PendingCode> codes_;
  std::map<std::string, IssuedToken> tokens_;
};

}  // namespace pelko::site
