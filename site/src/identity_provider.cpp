/*
 * Plays the Google and Facebook sign-in services for one configured test user. Authorize checks
 * the app's request and redirects back with a short-lived code; Token exchanges that code, once,
 * for a token; Verify, which Me also uses, turns a token back into the test user. Codes and tokens
 * live in two maps in memory under `mutex_`, so they end with the object. Google answers also
 * carry an ID token signed by a key made at construction, and its public half is served for
 * checking signatures.
 */
#include "identity_provider.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "jwt_signer.h"

namespace pelko::site {

namespace json = boost::json;

namespace {

// A code issued at second 1000 expires at 1300 and is refused from that second on.
constexpr std::int64_t kCodeLifetimeSeconds = 300;

// Wall-clock seconds since 1970, the unit the `iat` and `exp` claims use; a steady clock would
// mean nothing to the token's reader.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Only a native app's loopback listener may receive a code.
bool IsLoopbackRedirect(const std::string& uri) {
  // The colon belongs to the prefix, so a host name that merely begins with localhost does not
  // match, and a port is required.
  for (const char* prefix : {"http://127.0.0.1:", "http://localhost:"}) {
    const std::string start = prefix;
    if (uri.rfind(start, 0) != 0) continue;
    const std::size_t portEnd = uri.find_first_not_of("0123456789", start.size());
    // At least one digit must follow, then the end or a path: ":8080/cb" and ":8080" pass, while
    // ":/cb" and ":8080?x=1" do not.
    return portEnd != start.size() && (portEnd == std::string::npos || uri[portEnd] == '/');
  }
  return false;
}

// Keeps a query the app already has in its redirect address: "/cb" continues with "?", "/cb?x=1"
// with "&". The parameter values are encoded by httplib.
std::string WithQuery(const std::string& uri, const httplib::Params& params) {
  return uri + (uri.find('?') == std::string::npos ? "?" : "&") +
         httplib::detail::params_to_query_str(params);
}

void AnswerOAuthError(httplib::Response& res, int status, const std::string& error,
                      const std::string& description) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(
      json::serialize(json::object{{"error", error}, {"error_description", description}}),
      "application/json");
}

// The PKCE transform: Authorize stores the challenge the app computed this way, and Token computes
// it again from the verifier.
std::string S256(const std::string& verifier) {
  return Base64Url(Sha256(verifier));
}

std::string BigNumberText(EVP_PKEY* key, const char* name) {
  // Starts null so that OpenSSL allocates the number, which must then be freed here.
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) throw std::runtime_error("RSA key part");
  // Sized without leading zero bytes, as a published key needs. The usual exponent 65537 is the
  // three bytes 1, 0, 1 and becomes "AQAB".
  std::vector<unsigned char> bytes(static_cast<std::size_t>(BN_num_bytes(number)));
  BN_bn2bin(number, bytes.data());
  BN_free(number);
  return Base64Url(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The header wins over the `access_token` parameter, which is read only when neither scheme starts
// the header. An empty result means no token, and Verify refuses it.
std::string BearerOf(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  for (const char* scheme : {"Bearer ", "OAuth "}) {
    if (header.rfind(scheme, 0) == 0) return header.substr(std::string(scheme).size());
  }
  return req.has_param("access_token") ? req.get_param_value("access_token") : std::string();
}

}  // namespace

// Owns one RSA key pair, held only in memory, so each new object has a different key and id.
// Copying is deleted because two owners would free the same key.
struct IdentityProvider::Key {
  EVP_PKEY* pkey = nullptr;
  std::string kid;

  Key() : pkey(EVP_RSA_gen(2048)), kid(RandomHex(8)) {
    // The destructor does not run when a constructor throws, but here there is no key to free.
    if (!pkey) throw std::runtime_error("cannot generate the identity provider's RSA key");
  }
  ~Key() { EVP_PKEY_free(pkey); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  // `claimedKid`: the key id the header names (a forger names the published key's).
  [[nodiscard]] std::string Sign(const json::object& claims, const std::string& claimedKid) const {
    // A JWT signature covers the encoded header and claims joined by a dot, so exactly this text
    // has to be both signed and sent.
    const std::string input = Base64Url(json::serialize(json::object{
                                  {"alg", "RS256"}, {"kid", claimedKid}, {"typ", "JWT"}})) +
                              "." + Base64Url(json::serialize(claims));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    std::vector<unsigned char> signature;
    // The first EVP_DigestSign has no buffer and only asks for the length; the second fills the
    // buffer and sets the final length. A 2048-bit key gives 256 bytes, or 342 base64url
    // characters.
    bool signedOk =
        context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, pkey) == 1 &&
        EVP_DigestSign(context, nullptr, &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    if (signedOk) {
      signature.resize(length);
      signedOk =
          EVP_DigestSign(context, signature.data(), &length,
                         reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
    }
    // Freed before the throw so that a failed signature does not leak the context; freeing null is
    // allowed.
    EVP_MD_CTX_free(context);
    if (!signedOk) throw std::runtime_error("cannot sign an ID token");
    return input + "." +
           Base64Url(std::string_view(reinterpret_cast<const char*>(signature.data()), length));
  }

  // Holds only the modulus and exponent, the public half. A verifier picks the key by the `kid`
  // that the token's header names.
  [[nodiscard]] json::object Published() const {
    return {{"kty", "RSA"},
            {"use", "sig"},
            {"alg", "RS256"},
            {"kid", kid},
            {"n", BigNumberText(pkey, OSSL_PKEY_PARAM_RSA_N)},
            {"e", BigNumberText(pkey, OSSL_PKEY_PARAM_RSA_E)}};
  }
};

IdentityProvider::IdentityProvider(IdentitySettings settings, std::string baseUrl)
    : settings_(std::move(settings)), baseUrl_(std::move(baseUrl)) {
  // Only Google's answers are signed, so otherwise `key_` stays null. The code that uses it is
  // reached through Google's routes, which are registered under the same condition.
  if (configured("google")) key_ = std::make_unique<Key>();
}

// Defined here because destroying the unique_ptr needs the complete Key type.
IdentityProvider::~IdentityProvider() = default;

bool IdentityProvider::configured(const std::string& provider) const {
  return !ClientIdOf(provider).empty();
}

// An unknown provider gets an empty id and so counts as not configured.
std::string IdentityProvider::ClientIdOf(const std::string& provider) const {
  if (provider == "google") return settings_.googleClientId;
  if (provider == "facebook") return settings_.facebookAppId;
  return {};
}

void IdentityProvider::AddRoutes(httplib::Server& server) {
  // Gives /oauth/google/authorize and /token, or /oauth/facebook/dialog and /access_token. The
  // handlers copy `provider`, which ends with each turn of the loop, but keep `this`, so this
  // object must outlive the server's use of them.
  for (const std::string provider : {"google", "facebook"}) {
    if (!configured(provider)) continue;
    const std::string base = "/oauth/" + provider;
    const std::string authorize = provider == "google" ? "/authorize" : "/dialog";
    const std::string token = provider == "google" ? "/token" : "/access_token";
    server.Get(base + authorize,
               [this, provider](const auto& req, auto& res) { Authorize(provider, req, res); });
    server.Post(base + token,
                [this, provider](const auto& req, auto& res) { Token(provider, req, res); });
  }
  if (configured("google")) {
    server.Get("/oauth/google/certs", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(json::serialize(json::object{{"keys", json::array{key_->Published()}}}),
                      "application/json");
    });
  }
  if (configured("facebook")) {
    server.Get("/oauth/facebook/me",
               [this](const httplib::Request& req, httplib::Response& res) { Me(req, res); });
  }
}

void IdentityProvider::Authorize(const std::string& provider, const httplib::Request& req,
                                 httplib::Response& res) {
  const std::string redirectUri = req.get_param_value("redirect_uri");
  if (req.get_param_value("client_id") != ClientIdOf(provider) ||
      !IsLoopbackRedirect(redirectUri)) {
    // Never redirect to an address the app did not register: say it here.
    res.status = 400;
    res.set_content("Unknown client or redirect address.", "text/plain; charset=utf-8");
    return;
  }
  const std::string state = req.get_param_value("state");
  // Later errors go back to the app through the redirect address checked above, with its `state`
  // so that it can match them to its request.
  auto refuse = [&](const std::string& error) {
    res.set_redirect(WithQuery(redirectUri, {{"error", error}, {"state", state}}));
  };
  const std::string challenge = req.get_param_value("code_challenge");
  // A SHA-256 digest is 32 bytes, which is 43 characters of unpadded base64url; another length
  // cannot be an S256 challenge. Only Google needs a nonce, because only its ID token carries one
  // back.
  if (req.get_param_value("response_type") != "code" || state.empty() ||
      req.get_param_value("code_challenge_method") != "S256" || challenge.size() != 43 ||
      (provider == "google" && req.get_param_value("nonce").empty())) {
    return refuse("invalid_request");
  }
  // Ties the code to this client, redirect address and challenge, which Token compares again.
  PendingCode pending{provider,  ClientIdOf(provider),         redirectUri,
                      challenge, req.get_param_value("nonce"), Now() + kCodeLifetimeSeconds};
  const std::string code = RandomHex(24);
  {
    std::lock_guard lock(mutex_);
    codes_[code] = std::move(pending);
  }
  spdlog::info("test {} provider signed in its test user", provider);
  // Sent only after the code is stored, so an app that exchanges it at once will find it.
  res.set_redirect(WithQuery(redirectUri, {{"code", code}, {"state", state}}));
}

void IdentityProvider::Token(const std::string& provider, const httplib::Request& req,
                             httplib::Response& res) {
  if (req.get_param_value("grant_type") != "authorization_code")
    return AnswerOAuthError(res, 400, "unsupported_grant_type", "Only authorization_code.");
  PendingCode pending;
  {
    std::lock_guard lock(mutex_);
    // Finding and erasing share one lock, so of two simultaneous requests with the same code only
    // one succeeds. A code presented to the wrong provider is refused but not used up.
    auto found = codes_.find(req.get_param_value("code"));
    if (found == codes_.end() || found->second.provider != provider)
      return AnswerOAuthError(res, 400, "invalid_grant", "Unknown or used code.");
    pending = found->second;
    codes_.erase(found);  // single use, whatever follows
  }
  const std::int64_t now = Now();
  if (pending.expiresAt <= now) return AnswerOAuthError(res, 400, "invalid_grant", "Expired code.");
  // By now the code is gone, so a mismatch here or below costs the app its code and it must start
  // again at Authorize.
  if (req.get_param_value("client_id") != pending.clientId ||
      req.get_param_value("redirect_uri") != pending.redirectUri)
    return AnswerOAuthError(res, 400, "invalid_grant", "The code was issued for another client.");
  // Shows that the caller is the app that began the sign-in: only the challenge passed through the
  // browser, and the verifier cannot be worked out from it.
  if (!SecretEquals(S256(req.get_param_value("code_verifier")), pending.challenge))
    return AnswerOAuthError(res, 400, "invalid_grant", "The code verifier does not match.");

  const std::string accessToken = RandomHex(32);
  const std::int64_t expiresAt = now + settings_.tokenLifetimeSeconds;
  json::object answer{{"access_token", accessToken},
                      {"token_type", "Bearer"},
                      {"expires_in", settings_.tokenLifetimeSeconds}};
  if (provider == "google") {
    // Signed before the lock is taken, so other requests do not wait for the RSA work. For Google
    // the ID token is the one recorded, so Verify accepts that and not the access token.
    const std::string idToken = IdToken(pending, now);
    answer["id_token"] = idToken;
    answer["scope"] = "openid email profile";
    std::lock_guard lock(mutex_);
    tokens_[idToken] = {provider, expiresAt};
  } else {
    std::lock_guard lock(mutex_);
    tokens_[accessToken] = {provider, expiresAt};
  }
  res.set_header("Cache-Control", "no-store");
  res.set_content(json::serialize(answer), "application/json");
}

// Takes `now` from Token so that `exp` equals the recorded expiry: with now at 1000 and a lifetime
// of 3600, both are 4600.
std::string IdentityProvider::IdToken(const PendingCode& code, std::int64_t now) const {
  const TestIdentity& user = settings_.testUser;
  json::object claims{{"iss", GoogleIssuer()},
                      {"aud", code.clientId},
                      {"azp", code.clientId},
                      {"sub", user.id},
                      {"email", user.email},
                      {"email_verified", true},
                      {"name", user.givenName + " " + user.familyName},
                      {"given_name", user.givenName},
                      {"family_name", user.familyName},
                      {"picture", user.picture},
                      {"nonce", code.nonce},
                      {"iat", now},
                      {"exp", now + settings_.tokenLifetimeSeconds}};
  // Runs before signing, so changed claims still carry a valid signature and only a check of the
  // claims themselves can notice.
  if (tamperClaims) tamperClaims(claims);
  if (!signWithUnpublishedKey) return key_->Sign(claims, key_->kid);
  // Made on first use and then shared by all providers in the process. The header still names the
  // published key, so a check against the served certificates fails on the signature.
  static const Key stranger;
  return stranger.Sign(claims, key_->kid);
}

void IdentityProvider::Me(const httplib::Request& req, httplib::Response& res) const {
  // A token issued through the Google route fails here even while it is still valid.
  if (!Verify("facebook", BearerOf(req))) {
    res.status = 400;
    res.set_content(json::serialize(json::object{
                        {"error", json::object{{"message", "Invalid OAuth access token."},
                                               {"type", "OAuthException"},
                                               {"code", 190}}}}),
                    "application/json");
    return;
  }
  const TestIdentity& user = settings_.testUser;
  res.set_content(json::serialize(json::object{{"id", user.id},
                                               {"name", user.givenName + " " + user.familyName},
                                               {"email", user.email}}),
                  "application/json");
}

// Looks the token up among those issued and does not read its claims or signature, so a token
// altered or signed by the other key above still passes. Unknown, expired and other-provider
// tokens all give the same empty result.
std::optional<ProviderIdentity> IdentityProvider::Verify(const std::string& provider,
                                                         const std::string& token) const {
  if (token.empty()) return std::nullopt;
  {
    std::lock_guard lock(mutex_);
    auto found = tokens_.find(token);
    if (found == tokens_.end() || found->second.provider != provider ||
        found->second.expiresAt <= Now())
      return std::nullopt;
  }
  // Read without the lock, since nothing here changes the settings after construction.
  const TestIdentity& user = settings_.testUser;
  return ProviderIdentity{user.id, user.email, user.givenName, user.familyName, user.picture};
}

}  // namespace pelko::site
