#pragma once
// What the WordPress back end sends and how it reads what comes back, apart from the flow
// that decides when (wp_accounts_manager.h). Pure functions of their inputs.
//
//   std::string body = ToJson(TokenSignInBody(WPAuthTokenProvider::GoogleSignIn, reader));
//   Result<WPSignedInReader> reader = ReadSignIn(WPAuthTokenProvider::None, answer, url);
//   if (!reader) ShowAlert("Alert", reader.error());   // the site said something unexpected
//
// A sign-in answer without its token is not a sign-in: it reads as an unexpected answer.

#include <string>
#include <string_view>

#include "accounts/reader_profile.h"
#include "accounts/wp_account_records.h"
#include "platform/engine/result.h"
#include "services/service_request.h"

namespace pelko {

// The body of a plain sign-in: the user name in lower case, the password as typed.
[[nodiscard]] WordpressJwtSignIn PasswordSignInBody(std::string_view userName,
                                                    std::string password);

// The partner reader as the site knows her by her e-mail alone: user name "QVS-" + e-mail,
// first name the part before the first "@" (all of it when there is none).
void FillPartnerProfile(std::string_view email, ReaderProfile& reader);

// The body of a token sign-in for `provider` (GoogleSignIn, Facebook, QuorvelSignIn or
// JwtTokenAuth) from the reader's profile; the flag of the provider is 1.
[[nodiscard]] Result<WPAuthTokenProviderSignIn> TokenSignInBody(WPAuthTokenProvider provider,
                                                                const ReaderProfile& reader);

// What a sign-up form holds; an absent field is nullopt.
struct SignUpFormValues {
  std::string username;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::string email;
  std::string password;
  std::optional<std::string> phone, country, province, city, address, postalCode;
};
// The user name and e-mail in lower case, `name` as first name, blank, last name.
[[nodiscard]] WordpressJwtSignUp SignUpBody(const SignUpFormValues& form);

// The reader a successful sign-in answer names, ready to go into the profile.
struct WPSignedInReader {
  WordpressJwtSignInResult plain{};  // the whole answer of a plain sign-in
  std::string email{};               // the site's e-mail of the reader
  std::string token;                 // the site's access token
};
[[nodiscard]] Result<WPSignedInReader> ReadSignIn(WPAuthTokenProvider provider,
                                                  const ServiceAnswer& answer,
                                                  std::string_view what);
// Puts what a sign-in answer says into the reader's profile. A plain sign-in replaces the
// id, names, e-mail, avatar and token (a previous reader's empty ones included); a token
// sign-in, whose profile was filled before it was sent, adds the site's token and e-mail.
void ApplySignIn(WPAuthTokenProvider provider, const WPSignedInReader& signedIn,
                 ReaderProfile& reader);

// The new reader a sign-up made: what the site answered about her, or what was sent when
// the answer is unreadable; never a token (she signs in next).
void ApplySignUp(const std::optional<WordpressCreatedUser>& created, const WordpressJwtSignUp& sent,
                 ReaderProfile& reader);

}  // namespace pelko
