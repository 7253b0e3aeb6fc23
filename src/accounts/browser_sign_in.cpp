/*
 * Takes a reader through a provider's sign-in page in the system browser and turns the redirect
 * into tokens. ReadOAuthClientSettings gathers and checks the settings first; SignInThroughBrowser
 * then opens the listener, sends the browser to AuthorizationAddress, polls for the redirect and
 * trades its code for tokens. The same secrets must serve the whole flow, since the address
 * carries the state and the challenge that later steps answer to. The outcome is a BrowserSignIn,
 * with a reason in `why` when it failed. The ID token is returned as received; comparing it with
 * the nonce, the issuer and the key set is left to the caller.
 */
#include "accounts/browser_sign_in.h"

#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "platform/auth/loopback_redirect.h"
#include "platform/auth/url_query.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/native/url_opener.h"
#include "platform/store/settings.h"
#include "services/service_manager.h"

namespace pelko {

namespace {

BrowserSignIn Failed(std::string why) {
  return {.end = BrowserSignInEnd::Failed, .why = std::move(why)};
}

// Setting("google", "token_url") reads auth.google.token_url. An absent setting reads empty, which
// the check of required settings relies on.
std::string Setting(std::string_view key, std::string_view leaf) {
  return Settings::Current().GetString("auth." + std::string(key) + "." + std::string(leaf), "");
}

// The provider's answer to the code: its tokens, or its error code.
BrowserSignIn ReadTokenAnswer(const std::string& body) {
  // With an error code passed in, a malformed body is reported here and does not throw.
  boost::system::error_code error;
  boost::json::value value = boost::json::parse(body, error);
  if (error || !value.is_object()) return Failed("the token endpoint answered no JSON object");
  const boost::json::object& answer = value.as_object();
  // A key that is missing or holds something other than a string reads as empty.
  auto text = [&](std::string_view key) {
    const boost::json::value* found = answer.if_contains(key);
    return found && found->is_string() ? std::string(found->as_string()) : std::string();
  };
  if (!text("error").empty())
    return Failed("the token endpoint refused the code: " + text("error"));
  BrowserSignIn signedIn{.end = BrowserSignInEnd::Signed};
  signedIn.accessToken = text("access_token");
  signedIn.idToken = text("id_token");
  signedIn.grantedScope = text("scope");
  // Only the access token is required. The ID token and the scope may be empty, since a provider
  // need not send them.
  if (signedIn.accessToken.empty()) return Failed("the token endpoint sent no access token");
  return signedIn;
}

}  // namespace

Result<OAuthClientSettings> ReadOAuthClientSettings(const OAuthClientKeys& keys,
                                                    std::string clientId) {
  const std::string prefix = "auth." + std::string(keys.key) + ".";
  OAuthClientSettings client;
  client.provider = std::string(keys.provider);
  client.clientId = clientId.empty() ? Setting(keys.key, "client_id") : std::move(clientId);
  client.clientSecret = Setting(keys.key, "client_secret");
  client.authorizationUrl = Setting(keys.key, "authorization_url");
  client.tokenUrl = Setting(keys.key, "token_url");
  client.scope = std::string(keys.scope);
  // Tested after the choice above, so the placeholder is refused whether it came from the caller
  // or from the settings.
  if (client.clientId == kClientIdPlaceholder) {
    return Fail(client.provider + " sign-in is not configured: " + prefix +
                "client_id is still the placeholder \"" + std::string(kClientIdPlaceholder) + "\"");
  }
  // Holds pointers into `client`, so the loop below sees the values filled in by then and names
  // the first empty one. The client secret is not listed because it is optional.
  std::vector<std::pair<std::string, std::string*>> required = {
      {"client_id", &client.clientId},
      {"authorization_url", &client.authorizationUrl},
      {"token_url", &client.tokenUrl}};
  // The issuer is read only for a provider with a key set. AuthorizationAddress takes a filled
  // issuer as the sign that a nonce is needed.
  if (keys.needsKeySet) {
    client.keysUrl = Setting(keys.key, "keys_url");
    client.issuer = Setting(keys.key, "issuer");
    required.push_back({"keys_url", &client.keysUrl});
    required.push_back({"issuer", &client.issuer});
  } else {
    client.graphUrl = Setting(keys.key, "graph_url");
    required.push_back({"graph_url", &client.graphUrl});
  }
  for (const auto& [leaf, value] : required) {
    if (value->empty())
      return Fail(client.provider + " sign-in is not configured: set " + prefix + leaf);
  }
  return client;
}

double BrowserSignInTimeout(double own) {
  if (own > 0) return own;
  return Settings::Current().GetDouble("auth.redirect_timeout_seconds", 300.0);
}

std::string AuthorizationAddress(const OAuthClientSettings& client, const OAuthSecrets& secrets,
                                 const std::string& redirectUri) {
  std::vector<std::pair<std::string, std::string>> query = {
      {"client_id", client.clientId},   {"redirect_uri", redirectUri},
      {"response_type", "code"},        {"scope", client.scope},
      {"state", secrets.state},         {"code_challenge", secrets.codeChallenge},
      {"code_challenge_method", "S256"}};
  if (!client.issuer.empty()) query.push_back({"nonce", secrets.nonce});
  // An authorization address that already has a query is continued with '&', so its own parameters
  // are kept.
  const char joint = client.authorizationUrl.find('?') == std::string::npos ? '?' : '&';
  return client.authorizationUrl + joint + BuildQuery(query);
}

// The client and the secrets are taken by value because the coroutine outlives the call that
// starts it; references could dangle across the waits.
Task<BrowserSignIn> SignInThroughBrowser(OAuthClientSettings client, OAuthSecrets secrets,
                                         double timeoutSeconds) {
  // Opened before the browser, because the redirect address contains the port the listener got,
  // and the provider may redirect as soon as the page is shown.
  Result<std::unique_ptr<LoopbackRedirect>> opened = LoopbackRedirect::Open();
  if (!opened) co_return Failed(opened.error());
  std::unique_ptr<LoopbackRedirect> listener = std::move(*opened);
  listener->SetAnswerPage("Pelko", "Listo. Ya puedes cerrar esta ventana y volver a Pelko.");
  const std::string redirectUri = listener->redirectUri();
  if (Status shown = UrlOpener::Open(AuthorizationAddress(client, secrets, redirectUri)); !shown) {
    co_return Failed("cannot open the browser: " + shown.error());
  }
  Log::Info("{} sign-in: waiting for the browser on 127.0.0.1:{}", client.provider,
            listener->port());

  // Unscaled time keeps the limit in real seconds even when the game's time scale is 0.
  const double giveUpAt = Time::unscaledTime() + timeoutSeconds;
  std::optional<RedirectQuery> back;
  // The listener is polled before the deadline is tested, so a redirect that is there on the last
  // frame still counts.
  while (!(back = listener->Poll())) {
    if (Time::unscaledTime() >= giveUpAt) {
      listener->Close();
      co_return Failed("no answer from the browser within " +
                       std::to_string(static_cast<int>(timeoutSeconds)) + " s");
    }
    co_await NextFrame();
  }
  auto value = [&](const char* key) {
    auto found = back->find(key);
    return found == back->end() ? std::string() : found->second;
  };
  // Checked first: an answer to another sign-in says nothing about this one, not even "no".
  if (value("state") != secrets.state) co_return Failed("the redirect's state does not match");
  if (const std::string error = value("error"); !error.empty()) {
    BrowserSignIn refused = Failed("the provider answered " + error);
    // A refusal by the reader is told apart from a fault, so the caller can treat it as a
    // cancelled sign-in.
    if (error == "access_denied") refused.end = BrowserSignInEnd::Cancelled;
    co_return refused;
  }
  const std::string code = value("code");
  if (code.empty()) co_return Failed("the redirect carries no code");

  // Looked up only now, since the scene may have changed during the wait for the browser.
  ServiceManager* service = ServiceManager::Instance.Get();
  if (!service) co_return Failed("Need ServiceManager in the Scene");
  ServiceRequest exchange{.url = client.tokenUrl, .method = HttpMethod::Post};
  // The redirect address must equal the one sent to the authorization page, and the verifier must
  // be the one whose S256 hash went out as the challenge; otherwise the provider refuses the code.
  exchange.fields = {{"grant_type", "authorization_code"},
                     {"code", code},
                     {"redirect_uri", redirectUri},
                     {"client_id", client.clientId},
                     {"code_verifier", secrets.codeVerifier}};
  // Left out when empty, so a client without a secret does not send a blank one.
  if (!client.clientSecret.empty()) exchange.fields["client_secret"] = client.clientSecret;
  Task<ServiceAnswer> sending = service->Send(std::move(exchange));
  ServiceAnswer answer = co_await sending;
  if (!answer.ok) co_return Failed("the token endpoint failed: " + answer.message);
  co_return ReadTokenAnswer(answer.body);
}

}  // namespace pelko
