/*
 * Turns account requests into calls on the site's user store, password hasher, rate limiter and
 * identity checker, and answers them in JSON. AddAccountRoutes binds each path to a handler that
 * keeps no state of its own; what they share lives in the SiteContext passed by reference. A
 * handler stops at the first step that fails, and a helper that is given the response has already
 * answered when it returns nothing. Password sign-in and token revocation both go through
 * CheckedCredentials, provider sign-in goes through MatchOrCreate, and both kinds of sign-in end
 * in IssueAccessToken.
 */
#include "account_routes.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

#include "http_answers.h"
#include "reader_auth.h"
#include "records.h"

namespace pelko::site {

namespace {

// MatchOrCreate stores the avatar under this key and SignInResult reads it back, so changing the
// string would lose sight of avatars already stored.
constexpr const char* kAvatarMeta = "pelko_avatar_url";
constexpr const char* kProviderMeta = "pelko_auth_provider";

SiteError WrongCredentials() {
  return {403, "[jwt_auth] incorrect_password",
          "<strong>Error</strong>: The username or password you entered is incorrect."};
}

// Spaces may sit between words only: " lectora" or "lectora " would pass for "lectora".
bool ValidLogin(std::string_view login) {
  // The empty test comes first because front() and back() need a character. The limit of 60 counts
  // bytes.
  if (login.empty() || login.size() > 60 || login.front() == ' ' || login.back() == ' ')
    return false;
  // The character is taken as unsigned because isalnum is undefined for negative values, which
  // bytes above 127 can be as plain char.
  return std::all_of(login.begin(), login.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@' || c == ' ';
  });
}

// A name as looked up: without the white space around it, as WordPress signs in.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // For "  ana " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are
  // copied. Once a first one was found, a last one must exist.
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// The app builds the display name as first name + " " + last name, which is a lone blank
// when the form has neither.
std::string DisplayName(const std::string& name, const std::string& login) {
  std::string trimmed = Trimmed(name);
  return trimmed.empty() ? login : trimmed;
}

// A failed lookup and a missing value both give an empty string, so trouble reading profile data
// does not stop a sign-in.
std::string FirstOf(const Outcome<std::vector<std::string>>& values) {
  return values && !values.value().empty() ? values.value().front() : std::string();
}

WordpressJwtSignInResult SignInResult(SiteContext& site, const UserRow& user, std::string token) {
  WordpressJwtSignInResult r;
  r.token = std::move(token);
  r.id = std::to_string(user.id);
  r.first_name = user.firstName;
  r.last_name = user.lastName;
  r.user_email = user.email;
  r.user_nicename = user.nicename;
  r.user_registered = user.registered;
  r.role = user.role;
  r.get_avatar_url = FirstOf(site.users.Meta(user.id, kAvatarMeta));
  r.phone = FirstOf(site.users.Meta(user.id, "phone"));
  r.city = FirstOf(site.users.Meta(user.id, "city"));
  r.province = FirstOf(site.users.Meta(user.id, "province"));
  r.address = FirstOf(site.users.Meta(user.id, "address"));
  r.postalcode = FirstOf(site.users.Meta(user.id, "postalcode"));
  return r;
}

// The key failed sign-ins are counted under: the account when the name finds one (its user
// name and e-mail address are one account), else the name as typed, so that unknown and
// known names are delayed alike.
std::string SignInKey(const std::optional<UserRow>& user, const std::string& name) {
  // The "user " and "name " prefixes keep the two kinds apart: typing the unknown name "7" does
  // not count against account 7. Lower case makes "Ana" and "ana" share one counter.
  if (user) return "user " + std::to_string(user->id);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "name " + lower;
}

// The account whose user name (or e-mail) and password the body holds; otherwise the
// error has been answered and there is none. Failures are counted and delayed per account.
std::optional<UserRow> CheckedCredentials(SiteContext& site, const httplib::Request& req,
                                          httplib::Response& res) {
  // The per-address allowance is taken before the body is read, so malformed requests use it up
  // too.
  if (auto wait =
          site.limiter.Take("sign-in", req.remote_addr, site.limiter.Limits().signInsPerMinute)) {
    AnswerTooManyRequests(res, *wait);
    return std::nullopt;
  }
  auto body = ReadJsonBody<WordpressJwtSignIn>(req, res);
  if (!body) return std::nullopt;
  auto refuse = [&res](const SiteError& error) -> std::optional<UserRow> {
    AnswerError(res, error);
    return std::nullopt;
  };
  // Trimmed before both the lookup and the key, so blanks around an unknown name do not start a
  // separate counter for it.
  body->username = Trimmed(body->username);
  if (body->username.empty())
    return refuse(
        {403, "[jwt_auth] empty_username", "<strong>Error</strong>: The username field is empty."});
  if (body->password.empty())
    return refuse(
        {403, "[jwt_auth] empty_password", "<strong>Error</strong>: The password field is empty."});
  auto found = site.users.FindByLoginOrEmail(body->username);
  if (!found) return refuse(found.error());
  const std::string key = SignInKey(found.value(), body->username);
  // An account still in its delay is turned away before any password work, and the attempt is not
  // recorded here as a further failure.
  if (auto wait = site.limiter.SignInWait(key)) {
    AnswerTooManyRequests(res, *wait);
    return std::nullopt;
  }
  // An unknown user and a wrong password answer alike, so sign-in does not tell which
  // user names exist.
  if (!found.value()) {
    // The result is ignored: this call stands in the place of the real check below, and the
    // failure is counted under the typed name.
    site.hasher.VerifyDummy(body->password);
    site.limiter.SignInFailed(key);
    return refuse(WrongCredentials());
  }
  const UserRow& user = *found.value();
  if (!site.hasher.Verify(user.passHash, body->password)) {
    site.limiter.SignInFailed(key);
    return refuse(WrongCredentials());
  }
  site.limiter.SignInSucceeded(key);
  // Returns a copy, since the reference points into the local lookup result.
  return user;
}

void SignIn(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  std::optional<UserRow> user = CheckedCredentials(site, req, res);
  if (!user) return;
  auto token = IssueAccessToken(site, user->id);
  if (!token) return AnswerError(res, token.error());
  AnswerJson(res, 200, WriteRecord(SignInResult(site, *user, token.value())));
}

// The JWT plugin's check of a token: still good, or its 403 jwt_auth_invalid_token.
void ValidateToken(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  auto reader = RequestReader(site, req);
  if (!reader) return AnswerError(res, reader.error());
  AnswerJson(res, 200, {{"code", "jwt_auth_valid_token"}, {"data", {{"status", 200}}}});
}

// Signs the account out everywhere: every token issued to it so far stops counting. Asked
// with the account's user name and password, as a sign-in is.
void RevokeTokens(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  // Shares the "sign-in" allowance and the failure counters with SignIn, so this endpoint gives no
  // extra password guesses.
  std::optional<UserRow> user = CheckedCredentials(site, req, res);
  if (!user) return;
  auto revoked = site.users.RevokeTokens(user->id);
  if (!revoked) return AnswerError(res, revoked.error());
  spdlog::info("access tokens of user {} revoked", user->id);
  AnswerJson(res, 200,
             {{"code", "pelko_tokens_revoked"},
              {"message", "Every session of this account has been closed."},
              {"data", {{"status", 200}}}});
}

// Returns the first problem found, or nothing when the body is acceptable. Empty fields are
// gathered first and reported together: with neither email nor password the message ends in
// "email, password".
std::optional<SiteError> CheckSignUp(const WordpressJwtSignUp& body) {
  std::vector<std::string> missing;
  if (body.username.empty()) missing.push_back("username");
  if (body.email.empty()) missing.push_back("email");
  if (body.password.empty()) missing.push_back("password");
  if (!missing.empty()) {
    std::string list;
    for (const auto& name : missing) list += (list.empty() ? "" : ", ") + name;
    return BadRequest("rest_missing_callback_param", "Missing parameter(s): " + list);
  }
  if (!ValidLogin(body.username))
    return BadRequest("invalid_username",
                      "This username is invalid because it uses illegal characters. Please "
                      "enter a valid username.");
  if (!LooksLikeEmail(body.email))
    return BadRequest("rest_invalid_param", "Invalid parameter(s): email");
  return std::nullopt;
}

// Runs the refusals in order of cost: site token, body, field checks, allowance, and only then the
// hash. A sign-up refused by the field checks therefore uses none of the allowance.
void CreateUser(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  std::string expected = "Bearer " + site.settings.siteToken;
  if (!SecretEquals(req.get_header_value("Authorization"), expected))
    return AnswerError(
        res, {401, "rest_cannot_create_user", "Sorry, you are not allowed to create new users."});
  auto body = ReadJsonBody<WordpressJwtSignUp>(req, res);
  if (!body) return;
  if (auto problem = CheckSignUp(*body)) return AnswerError(res, *problem);
  // Counted where the work begins: every sign-up that gets this far costs a password hash.
  if (auto wait =
          site.limiter.Take("sign-up", req.remote_addr, site.limiter.Limits().signUpsPerMinute))
    return AnswerTooManyRequests(res, *wait);

  auto hash = site.hasher.Hash(body->password);
  if (!hash) return AnswerError(res, hash.error());
  const auto& m = body->meta;
  NewUser user{body->username,
               body->email,
               hash.value(),
               DisplayName(body->name, body->username),
               body->first_name,
               body->last_name,
               {{"phone", m.phone},
                {"country", m.country},
                {"city", m.city},
                {"province", m.province},
                {"address", m.address},
                {"postalcode", m.postalcode}}};
  auto id = site.users.Create(user);
  if (!id) return AnswerError(res, id.error());
  spdlog::debug("created user {}", id.value());
  // The role in this answer is a literal, not read from the new account, so it has to be changed
  // by hand if new accounts get another role.
  AnswerJson(res, 201,
             {{"id", id.value()},
              {"username", user.login},
              {"name", user.displayName},
              {"first_name", user.firstName},
              {"last_name", user.lastName},
              {"email", user.email},
              {"slug", Nicename(user.login)},
              {"roles", {"subscriber"}},
              {"meta", WriteRecord(m)}});
}

// Which provider a token sign-in names; exactly one flag may be set.
std::optional<std::string> ProviderOf(const WPAuthTokenProviderSignIn& body) {
  // Each flag is checked before the sum, because 2, -1 and 0 also add up to 1.
  for (auto flag : {body.useGoogleAuth, body.useFacebookAuth, body.useQuorvelSignInAuth}) {
    if (flag != 0 && flag != 1) return std::nullopt;
  }
  if (body.useGoogleAuth + body.useFacebookAuth + body.useQuorvelSignInAuth != 1)
    return std::nullopt;
  if (body.useGoogleAuth) return "google";
  if (body.useFacebookAuth) return "facebook";
  return "quorvel";
}

std::string LoginBase(const WPAuthTokenProviderSignIn& body) {
  std::string base;
  std::string_view source = body.userName;
  // Without a user name the text before the "@" is used; were there no "@", find would give npos
  // and substr the whole text.
  if (source.empty()) source = std::string_view(body.email).substr(0, body.email.find('@'));
  for (unsigned char c : source) {
    // Spaces and other characters are dropped, not replaced: "la lectora" becomes "lalectora".
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@')
      base += static_cast<char>(c);
  }
  // Reached when no character survived the filter, so the login is not empty. Cutting at 50 below
  // leaves room for the suffix MatchOrCreate may add.
  if (base.empty()) base = "lector";
  return base.substr(0, 50);
}

// Finds the account of `body.email` or makes one; a parallel sign-in of the same new
// address may win the race, and then its account is the answer.
Outcome<UserRow> MatchOrCreate(SiteContext& site, const WPAuthTokenProviderSignIn& body,
                               const std::string& provider) {
  // Each pass looks the address up before creating anything. When Create succeeds, or reports the
  // name or address as taken, the loop goes round: the next lookup finds the account, or the next
  // login carries a random suffix. Other errors end it at once, and 20 passes bound the retries.
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto found = site.users.FindByEmail(body.email);
    if (!found) return found.error();
    if (found.value()) return *found.value();
    std::string login = LoginBase(body);
    if (attempt > 0) login += "-" + RandomHex(3);
    std::string display = DisplayName(body.firstName + " " + body.lastName, login);
    NewUser user{login,
                 body.email,
                 "",
                 display,
                 body.firstName,
                 body.lastName,
                 {{kProviderMeta, {provider}}}};
    if (!body.avatarImage.empty()) user.meta.push_back({kAvatarMeta, {body.avatarImage}});
    auto id = site.users.Create(user);
    if (id) {
      spdlog::info("token-provider sign-in created user {} ({})", id.value(), provider);
      continue;  // read it back like any other account
    }
    if (id.error().code != "existing_user_login" && id.error().code != "existing_user_email")
      return id.error();
  }
  return InternalError("could not find a free user name for a token-provider account");
}

// A provider's token (an ID token is a JWT of a kilobyte or two) is longer than the text
// fields of a profile may be: it has a limit of its own, the other fields the usual one.
constexpr std::size_t kMaxProviderTokenLength = 8 * 1024;

std::optional<WPAuthTokenProviderSignIn> ReadTokenProviderBody(const httplib::Request& req,
                                                               httplib::Response& res) {
  std::optional<WPAuthTokenProviderSignIn> record =
      ParseJsonBody<WPAuthTokenProviderSignIn>(req, res);
  if (!record) return std::nullopt;
  // The copy without its token goes through the usual field limit; the token is then measured
  // alone, and exactly 8192 bytes still pass. The untouched record is returned, token included.
  WPAuthTokenProviderSignIn profile = *record;
  profile.tokenId.clear();
  std::optional<std::string> field = FieldOverLimit(profile, kMaxFieldLength);
  if (!field && record->tokenId.size() > kMaxProviderTokenLength) field = "tokenId";
  if (field) {
    AnswerError(res, FieldTooLong(*field));
    return std::nullopt;
  }
  return record;
}

// Settles who is signing in, finds or makes that account, then issues a token for it. The flags
// are checked before the provider's token, since they choose which provider verifies it.
void SignInWithTokenProvider(SiteContext& site, const httplib::Request& req,
                             httplib::Response& res) {
  if (auto wait = site.limiter.Take("provider sign-in", req.remote_addr,
                                    site.limiter.Limits().providerSignInsPerMinute))
    return AnswerTooManyRequests(res, *wait);
  auto body = ReadTokenProviderBody(req, res);
  if (!body) return;
  auto provider = ProviderOf(*body);
  if (!provider)
    return AnswerError(res, BadRequest("pelko_invalid_provider",
                                       "Exactly one of useGoogleAuth, useFacebookAuth and "
                                       "useQuorvelSignInAuth must be 1."));
  if (site.identity.configured(*provider)) {
    // The provider vouches for who this is; what the client says about it does not count.
    auto who = site.identity.Verify(*provider, body->tokenId);
    if (!who)
      return AnswerError(res, {403, "pelko_invalid_provider_token",
                               "The sign-in with this provider could not be confirmed."});
    // MatchOrCreate reads its data from the body, so overwriting these fields makes it work on the
    // confirmed address and names.
    body->email = who->email;
    body->firstName = who->firstName;
    body->lastName = who->lastName;
    if (!who->picture.empty()) body->avatarImage = who->picture;
  } else if (!site.settings.trustTokenProviders) {
    return AnswerError(res, {403, "pelko_token_provider_untrusted",
                             "Token-provider sign-ins are disabled on this site."});
  }
  // Placed after both branches, so an address that came from the provider is checked as well
  // before it serves as the lookup key.
  if (!LooksLikeEmail(body->email))
    return AnswerError(res, BadRequest("rest_invalid_param", "Invalid parameter(s): email"));
  auto user = MatchOrCreate(site, *body, *provider);
  if (!user) return AnswerError(res, user.error());
  auto token = IssueAccessToken(site, user.value().id);
  if (!token) return AnswerError(res, token.error());
  AnswerJson(res, 200,
             WriteRecord(WPAuthTokenProviderResultStructure{user.value().email, token.value()}));
}

// In the answer "true" means taken. The request type doubles as the answer type with both fields
// starting at "false", so a field that is empty after trimming is not looked up and comes back as
// "false".
void CheckUserNameAndEmail(SiteContext& site, const httplib::Request& req, httplib::Response& res) {
  auto body = ReadJsonBody<ValidateUserAndEmail>(req, res);
  if (!body) return;
  body->username = Trimmed(body->username);
  body->email = Trimmed(body->email);
  ValidateUserAndEmail answer{"false", "false"};
  if (!body->username.empty()) {
    auto taken = site.users.LoginTaken(body->username);
    if (!taken) return AnswerError(res, taken.error());
    if (taken.value()) answer.username = "true";
  }
  if (!body->email.empty()) {
    auto taken = site.users.EmailTaken(body->email);
    if (!taken) return AnswerError(res, taken.error());
    if (taken.value()) answer.email = "true";
  }
  AnswerJson(res, 200, WriteRecord(answer));
}

}  // namespace

// Wants exactly one "@", not in first place, then a domain whose first dot has text on both sides.
// In "mail.es" the dot is at 4 of 7 and passes; ".es" (dot at 0) and "es." (2 + 1 = 3, the size)
// fail.
bool LooksLikeEmail(std::string_view email) {
  auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
    return false;
  auto domain = email.substr(at + 1);
  auto dot = domain.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size()) return false;
  // Control characters are refused along with white space, anywhere in the text.
  return std::none_of(email.begin(), email.end(),
                      [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
}

// Each handler captures the site by reference, so the site must outlive the server. cpp-httplib
// serves requests from several threads, so handlers can run at the same time on the same site.
void AddAccountRoutes(httplib::Server& server, SiteContext& site) {
  using httplib::Request;
  using httplib::Response;
  server.Post("/wp-json/jwt-auth/v1/token",
              [&site](const Request& req, Response& res) { SignIn(site, req, res); });
  server.Post("/wp-json/jwt-auth/v1/token/validate",
              [&site](const Request& req, Response& res) { ValidateToken(site, req, res); });
  server.Post("/wp-json/PelkoRestApi/v1/token/revoke",
              [&site](const Request& req, Response& res) { RevokeTokens(site, req, res); });
  server.Post("/wp-json/wp/v2/users",
              [&site](const Request& req, Response& res) { CreateUser(site, req, res); });
  server.Post(
      "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider",
      [&site](const Request& req, Response& res) { SignInWithTokenProvider(site, req, res); });
  server.Post(
      "/wp-json/PelkoRestApi/v1/checkusernameandemail",
      [&site](const Request& req, Response& res) { CheckUserNameAndEmail(site, req, res); });
}

}  // namespace pelko::site
