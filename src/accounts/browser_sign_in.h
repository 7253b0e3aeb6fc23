#pragma once
// Signing in with an outside provider the way a native app does on a desktop (OAuth 2.0
// for native apps, RFC 8252): the authorization-code flow with PKCE (S256), `state` and
// `nonce`, the system browser opened through the URL opener, and a loopback listener on
// 127.0.0.1 (a port picked at run time) that takes the provider's one redirect and closes,
// or gives up after `timeoutSeconds` of unscaled time. The code is then redeemed at the
// provider's token endpoint through the service runner. Everything runs on the frame loop:
// the listener is polled once per frame, the runner's answers arrive on the frame loop.
//
//   Result<OAuthClientSettings> google = ReadOAuthClientSettings(kGoogleClient);
//   OAuthSecrets secrets = OAuthSecrets::Draw();
//   Task<BrowserSignIn> flow = SignInThroughBrowser(*google, secrets, 300);
//   BrowserSignIn signedIn = co_await flow;
//   if (signedIn.end == BrowserSignInEnd::Signed) ... signedIn.idToken ...
//
// Every address and client id is a setting (auth.google.*, auth.facebook.*) without a
// built-in value; the code, the verifier and the tokens are never logged.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/auth/pkce.h"
#include "platform/engine/result.h"
#include "platform/engine/routine.h"

namespace pelko {

// Which settings name one provider's client: auth.<key>.client_id and so on.
struct OAuthClientKeys {
  std::string_view key;       // "google"
  std::string_view provider;  // "Google", for messages
  std::string_view scope;     // what the sign-in asks for
  bool needsKeySet = false;   // ID tokens are checked against auth.<key>.keys_url
};
inline constexpr OAuthClientKeys kGoogleClient{"google", "Google", "openid email profile", true};
inline constexpr OAuthClientKeys kFacebookClient{"facebook", "Facebook", "public_profile email",
                                                 false};

// The placeholder a client id is shipped with; it is refused like a missing one.
inline constexpr std::string_view kClientIdPlaceholder = "<your client id here>";

struct OAuthClientSettings {
  std::string provider;
  std::string clientId;
  std::string clientSecret;  // optional (Google's desktop clients have one; not a secret)
  std::string authorizationUrl;
  std::string tokenUrl;
  std::string keysUrl;   // the published key set (ID tokens)
  std::string issuer;    // the ID tokens' `iss` (ID tokens)
  std::string graphUrl;  // the profile API's base (Facebook)
  std::string scope;
};

// The client's settings; fails naming the setting that is missing or still the placeholder.
// `clientId` given (the scene's or manager's own field) wins over auth.<key>.client_id.
[[nodiscard]] Result<OAuthClientSettings> ReadOAuthClientSettings(const OAuthClientKeys& keys,
                                                                  std::string clientId = "");

enum class BrowserSignInEnd { Signed, Cancelled, Failed };

struct BrowserSignIn {
  BrowserSignInEnd end = BrowserSignInEnd::Failed;
  std::string why{};  // for the log: never a code or token
  std::string accessToken{};
  std::string idToken{};
  std::string grantedScope{};
};

// The authorization address for this sign-in (what the browser is sent to).
[[nodiscard]] std::string AuthorizationAddress(const OAuthClientSettings& client,
                                               const OAuthSecrets& secrets,
                                               const std::string& redirectUri);

// Runs the browser part and the code exchange; needs the service runner in the scene.
Task<BrowserSignIn> SignInThroughBrowser(OAuthClientSettings client, OAuthSecrets secrets,
                                         double timeoutSeconds);

// The seconds a sign-in waits for the browser: `own` (a manager's own field) when above 0,
// else the setting auth.redirect_timeout_seconds (default 300).
[[nodiscard]] double BrowserSignInTimeout(double own = 0);

}  // namespace pelko
