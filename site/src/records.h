/*
 * Plain data holders for sign-in, sign-up, posts, slideshow pictures and payments, with no
 * behaviour of their own. Each struct is followed by a macro that names its members a second time,
 * and that list is what the JSON code walks: a member added to a struct but left out of its list
 * still compiles, yet stays off the wire. Records nested in others are described before the record
 * that holds them.
 */
#pragma once
// The JSON records the app exchanges with the publisher site, declared once with
// Boost.Describe so that json_records.h reads and writes them field by field in declaration
// order. Field names are the wire keys; do not rename them.
//
//   auto body = ReadRecord<WordpressJwtSignIn>(json);
//   WriteRecord(WPAuthTokenProviderResultStructure{email, token});

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace pelko::site {

struct WordpressJwtSignIn {
  std::string username;
  std::string password;
};
// The empty parentheses say that there are no base classes; the second list sets the order on the
// wire.
BOOST_DESCRIBE_STRUCT(WordpressJwtSignIn, (), (username, password))

struct WordpressJwtSignInResult {
  std::string token;
  // Text on the wire, unlike the integer user id that access tokens are issued for.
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

struct WordpressJwtSignUpMeta {
  // These are lists because WordPress lets one user meta key hold several values; even a single
  // phone number travels as a one-item list.
  std::vector<std::string> phone;
  std::vector<std::string> country;
  std::vector<std::string> city;
  std::vector<std::string> province;
  std::vector<std::string> address;
  std::vector<std::string> postalcode;
};
BOOST_DESCRIBE_STRUCT(WordpressJwtSignUpMeta, (),
                      (phone, country, city, province, address, postalcode))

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

struct WPAuthTokenProviderSignIn {
  std::string email;
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string avatarImage;
  std::string tokenId;
  // The three choices are integers, so they travel as numbers rather than as true or false, and
  // are 0 until set.
  std::int32_t useGoogleAuth = 0;
  std::int32_t useFacebookAuth = 0;
  std::int32_t useQuorvelSignInAuth = 0;
};
BOOST_DESCRIBE_STRUCT(WPAuthTokenProviderSignIn, (),
                      (email, userName, firstName, lastName, avatarImage, tokenId, useGoogleAuth,
                       useFacebookAuth, useQuorvelSignInAuth))

struct WPAuthTokenProviderResultStructure {
  std::string email;
  std::string accesstoken;
};
BOOST_DESCRIBE_STRUCT(WPAuthTokenProviderResultStructure, (), (email, accesstoken))

struct ValidateUserAndEmail {
  std::string username;
  std::string email;
};
BOOST_DESCRIBE_STRUCT(ValidateUserAndEmail, (), (username, email))

struct PostsServiceData {
  // The capitals matter: JSON keys are case-sensitive, so this is a different key from the
  // lowercase id of the slideshow record.
  std::int32_t ID = 0;
  std::string post_author;
  std::string post_date;
  std::string post_date_gmt;
  std::string post_content;
  std::string post_title;
  std::string post_modified;
  std::string post_modified_gmt;
  std::string featured_image_thumbnail;
  std::vector<std::string> gallery_in_post;
  std::string post_link;
  std::string featured_image;  // the full-size picture; empty when the post has only a thumbnail
};
BOOST_DESCRIBE_STRUCT(PostsServiceData, (),
                      (ID, post_author, post_date, post_date_gmt, post_content, post_title,
                       post_modified, post_modified_gmt, featured_image_thumbnail, gallery_in_post,
                       post_link, featured_image))

struct WPSlidershowThumbnailsStructure {
  std::int32_t id = 0;
  std::string name;
  std::string image;
};
BOOST_DESCRIBE_STRUCT(WPSlidershowThumbnailsStructure, (), (id, name, image))

struct MercadoPagoPayer {
  std::string email;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoPayer, (), (email))

struct MercadoPagoPayment {
  // A 32-bit integer, so an amount is a whole number of at most 2,147,483,647; the payments table
  // stores it as an integer too.
  std::int32_t transaction_amount = 0;
  // Stands in for the card: the record has no field for a card number.
  std::string token;
  std::string description;
  std::int32_t installments = 0;
  std::string payment_method_id;
  // Travels as a nested object, {"payer": {"email": "..."}}. It is separate from user_email below,
  // and the payments table has a column for each of the two addresses.
  MercadoPagoPayer payer;
  std::int32_t product_id = 0;
  std::string user_email;
};
BOOST_DESCRIBE_STRUCT(MercadoPagoPayment, (),
                      (transaction_amount, token, description, installments, payment_method_id,
                       payer, product_id, user_email))

}  // namespace pelko::site
