/*
 * Translates between the app's reader profile and the records of the WordPress site, without
 * sending anything itself. On the way out, the body functions turn typed values or the profile
 * into a request record. On the way back, ReadSignIn reduces both kinds of sign-in answer to one
 * WPSignedInReader, which ApplySignIn then writes into the profile. The same provider has to be
 * given to both, because it selects which parts of that record are filled.
 */
#include "accounts/wp_account_exchange.h"

namespace pelko {

namespace {

// User names and e-mail addresses are sent in lower case; the site compares them so too.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only the ASCII letters change, whatever the locale; bytes of other characters pass through,
    // so "ÉVA" becomes "Éva".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Keeps an absent field apart from an empty one: nullopt gives an empty list, while a present but
// empty text gives a list with one empty entry.
std::vector<std::string> ListOf(const std::optional<std::string>& value) {
  if (!value) return {};
  return {*value};
}

}  // namespace

WordpressJwtSignIn PasswordSignInBody(std::string_view userName, std::string password) {
  return {Lower(userName), std::move(password)};
}

void FillPartnerProfile(std::string_view email, ReaderProfile& reader) {
  reader.currentUserName = "QVS-" + std::string(email);
  reader.currentUserEmail = std::string(email);
  reader.currentUserFirstName = std::string(email.substr(0, email.find('@')));
}

Result<WPAuthTokenProviderSignIn> TokenSignInBody(WPAuthTokenProvider provider,
                                                  const ReaderProfile& reader) {
  switch (provider) {
    case WPAuthTokenProvider::GoogleSignIn:
    case WPAuthTokenProvider::Facebook:
      // The values are matched to the record's fields by position, so reordering the fields in
      // WPAuthTokenProviderSignIn would shift them here, often without a compile error.
      return WPAuthTokenProviderSignIn{reader.currentUserEmail,
                                       reader.currentUserName,
                                       reader.currentUserFirstName,
                                       reader.currentUserLastName,
                                       reader.currentUserImage,
                                       reader.currentUserToken,
                                       provider == WPAuthTokenProvider::GoogleSignIn ? 1 : 0,
                                       provider == WPAuthTokenProvider::Facebook ? 1 : 0,
                                       0};
    // Last name, avatar and token go out empty, even if the profile still holds some.
    case WPAuthTokenProvider::QuorvelSignIn:
      return WPAuthTokenProviderSignIn{reader.currentUserEmail,
                                       reader.currentUserName,
                                       reader.currentUserFirstName,
                                       {},
                                       {},
                                       {},
                                       0,
                                       0,
                                       1};
    // The e-mail alone identifies the reader here; the third flag is set as for QuorvelSignIn.
    case WPAuthTokenProvider::JwtTokenAuth:
      return WPAuthTokenProviderSignIn{reader.currentUserEmail, {}, {}, {}, {}, {}, 0, 0, 1};
    // None ends up here too, as the plain sign-in has its own body in PasswordSignInBody.
    default:
      return Fail("no token sign-in for provider " + std::to_string(static_cast<int>(provider)));
  }
}

WordpressJwtSignUp SignUpBody(const SignUpFormValues& form) {
  WordpressJwtSignUp body;
  body.username = Lower(form.username);
  body.first_name = form.firstName.value_or("");
  body.last_name = form.lastName.value_or("");
  body.name = body.first_name + " " + body.last_name;
  body.email = Lower(form.email);
  body.password = form.password;
  // The order is that of WordpressJwtSignUpMeta, with city before province, unlike in
  // SignUpFormValues. All six are lists of text, so a swap would still compile.
  body.meta = {ListOf(form.phone),    ListOf(form.country), ListOf(form.city),
               ListOf(form.province), ListOf(form.address), ListOf(form.postalCode)};
  return body;
}

Result<WPSignedInReader> ReadSignIn(WPAuthTokenProvider provider, const ServiceAnswer& answer,
                                    std::string_view what) {
  if (provider == WPAuthTokenProvider::None) {
    Result<WordpressJwtSignInResult> plain = ReadAnswer<WordpressJwtSignInResult>(answer, what);
    if (!plain) return plain.failure();
    if (plain->token.empty()) {
      // Only the reason is passed on for the log, not the answer, which may hold personal data.
      LogUnexpectedAnswer(what, "no token");
      return Fail(std::string(kUnexpectedAnswerText));
    }
    // The whole answer is kept, since ApplySignIn takes the id, names and avatar from it.
    WPSignedInReader reader{.plain = *plain, .email = plain->user_email, .token = plain->token};
    return reader;
  }
  Result<WPAuthTokenProviderResultStructure> token =
      ReadAnswer<WPAuthTokenProviderResultStructure>(answer, what);
  if (!token) return token.failure();
  if (token->accesstoken.empty()) {
    LogUnexpectedAnswer(what, "no access token");
    return Fail(std::string(kUnexpectedAnswerText));
  }
  return WPSignedInReader{.plain = {}, .email = token->email, .token = token->accesstoken};
}

void ApplySignIn(WPAuthTokenProvider provider, const WPSignedInReader& signedIn,
                 ReaderProfile& reader) {
  if (provider == WPAuthTokenProvider::None) {
    const WordpressJwtSignInResult& plain = signedIn.plain;
    reader.currentUserId = plain.id;
    reader.currentUserName = plain.user_nicename;
    reader.currentUserFirstName = plain.first_name;
    reader.currentUserLastName = plain.last_name;
    reader.currentUserImage = plain.get_avatar_url;
  }
  // A token sign-in has already put the address it sent into the profile, so an answer without one
  // leaves that in place.
  if (!signedIn.email.empty()) reader.currentUserEmail = signedIn.email;
  reader.currentUserToken = signedIn.token;
}

void ApplySignUp(const std::optional<WordpressCreatedUser>& created, const WordpressJwtSignUp& sent,
                 ReaderProfile& reader) {
  const WordpressCreatedUser user =
      created.value_or(WordpressCreatedUser{0, sent.username, sent.email, {}});
  reader.currentUserId = user.id > 0 ? std::to_string(user.id) : std::string();
  reader.currentUserName = !user.slug.empty() ? user.slug : user.username;
  reader.currentUserEmail = user.email;
  reader.currentUserToken.clear();
}

}  // namespace pelko
