#pragma once
// The JSON records exchanged with the publisher's WordPress site for accounts: the bodies
// of the sign-in, sign-up, token sign-in and existence check, and the answers the app
// reads. Keys are the field names in declaration order; every key is always written (an
// unset text as "", an unset list as []); unknown answer keys are ignored and missing ones
// stay empty (record_json.h).
//
//   std::string body = ToJson(WordpressJwtSignIn{"ana", password});   // never log it
//   Result<WordpressJwtSignInResult> answer = FromJson<WordpressJwtSignInResult>(text);
//
// Bodies and answers that carry a password or a token are never logged.

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko {

// Which sign-in variant the WordPress back end runs.
enum class WPAuthTokenProvider {
  None = 0,
  GoogleSignIn = 1,
  Facebook = 2,
  QuorvelSignIn = 3,
  JwtTokenAuth = 4
};
BOOST_DESCRIBE_ENUM(WPAuthTokenProvider, None, GoogleSignIn, Facebook, QuorvelSignIn, JwtTokenAuth)

// Body of the plain user-name and password sign-in.
struct WordpressJwtSignIn {
  std::string username;
  std::string password;
};
BOOST_DESCRIBE_STRUCT(WordpressJwtSignIn, (), (username, password))

// Answer of the plain sign-in.
struct WordpressJwtSignInResult {
  std::string token;
  std::string id;
  std::string first_name;
  std::string last_name;
  std::string user_email;
  std::string user_nicename;
  std::string user_registered;
  std::string role;
  std::string get_avatar_url;
  std::string phone;
  std::string city;
  std::string province;
  std::string address;
  std::string postalcode;
};
BOOST_DESCRIBE_STRUCT(WordpressJwtSignInResult, (),
                      (token, id, first_name, last_name, user_email, user_nicename, user_registered,
                       role, get_avatar_url, phone, city, province, address, postalcode))

// The optional profile lists of a sign-up: one text when the form has the field.
struct WordpressJwtSignUpMeta {
  std::vector<std::string> phone;
  std::vector<std::string> country;
  std::vector<std::string> city;
  std::vector<std::string> province;
  std::vector<std::string> address;
  std::vector<std::string> postalcode;
};
BOOST_DESCRIBE_STRUCT(WordpressJwtSignUpMeta, (),
                      (phone, country, city, province, address, postalcode))

// Body of the sign-up.
struct WordpressJwtSignUp {
  std::string username;
  std::string name;
  std::string first_name;
  std::string last_name;
  std::string email;
  std::string password;
  WordpressJwtSignUpMeta meta;
};
BOOST_DESCRIBE_STRUCT(WordpressJwtSignUp, (),
                      (username, name, first_name, last_name, email, password, meta))

// What the app reads of the user the sign-up created (the users endpoint's answer).
struct WordpressCreatedUser {
  std::int64_t id = 0;
  std::string username;
  std::string email;
  std::string slug;
};
BOOST_DESCRIBE_STRUCT(WordpressCreatedUser, (), (id, username, email, slug))

// Body of every token sign-in; the three flags are 0 or 1.
struct WPAuthTokenProviderSignIn {
  std::string email;
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string avatarImage;
  std::string tokenId;
  std::int32_t useGoogleAuth = 0;
  std::int32_t useFacebookAuth = 0;
  std::int32_t useQuorvelSignInAuth = 0;
};
BOOST_DESCRIBE_STRUCT(WPAuthTokenProviderSignIn, (),
                      (email, userName, firstName, lastName, avatarImage, tokenId, useGoogleAuth,
                       useFacebookAuth, useQuorvelSignInAuth))

// Answer of a token sign-in.
struct WPAuthTokenProviderResultStructure {
  std::string email;
  std::string accesstoken;
};
BOOST_DESCRIBE_STRUCT(WPAuthTokenProviderResultStructure, (), (email, accesstoken))

// Body and answer of the existence check; in the answer "true" marks a taken value.
struct ValidateUserAndEmail {
  std::string username;
  std::string email;
};
BOOST_DESCRIBE_STRUCT(ValidateUserAndEmail, (), (username, email))

}  // namespace pelko
