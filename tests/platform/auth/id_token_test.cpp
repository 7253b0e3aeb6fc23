// ID tokens are believed only with a valid RS256 signature by a published key and the
// claims this sign-in expects.

#include "platform/auth/id_token.h"

#include <gtest/gtest.h>

#include "platform/auth/base64url.h"
#include "support/rs256_test_key.h"

namespace pelko {
namespace {

namespace json = boost::json;
using testing::Rs256TestKey;

// The verifier takes its time from the expectations, so a fixed moment keeps the results
// independent of the real clock.
constexpr std::int64_t kNow = 1'800'000'000;

// Returns a fresh object on every call, so each case can change one claim and leave the rest
// valid.
json::object GoodClaims() {
  return {{"iss", "https://idp.test"},
          {"aud", "app-1"},
          {"sub", "42"},
          {"email", "ana@pelko.test"},
          {"given_name", "Ana"},
          {"family_name", "Paz"},
          {"picture", "https://idp.test/ana.png"},
          {"nonce", "n-1"},
          {"iat", kNow - 10},
          {"exp", kNow + 3600}};
}

IdTokenExpectations Expected() {
  // The test issuer is second in the list, so a match must not depend on its position.
  return {.issuers = {"https://accounts.test", "https://idp.test"},
          .audience = "app-1",
          .nonce = "n-1",
          .now = kNow};
}

// Created once and shared, because tokens and the published key set must come from the same key
// pair.
const Rs256TestKey& Key() {
  static const Rs256TestKey key("k1");
  return key;
}

TEST(IdToken, AValidTokenGivesItsClaims) {
  Result<IdTokenClaims> claims =
      VerifyIdToken(Key().Sign(GoodClaims()), Key().KeySet(), Expected());
  ASSERT_TRUE(claims) << claims.error();
  EXPECT_EQ(claims->sub, "42");
  EXPECT_EQ(claims->email, "ana@pelko.test");
  EXPECT_EQ(claims->givenName, "Ana");
  EXPECT_EQ(claims->familyName, "Paz");
  EXPECT_EQ(claims->picture, "https://idp.test/ana.png");

  json::object listed = GoodClaims();
  // The audience may be a single text or a list; a list passes if it contains this app.
  listed["aud"] = json::array{"other", "app-1"};
  EXPECT_TRUE(VerifyIdToken(Key().Sign(listed), Key().KeySet(), Expected()));
}

TEST(IdToken, RefusesEveryTokenThatIsNotExactlyWhatThisSignInExpects) {
  // With the same key id the key lookup succeeds, so the refusal has to come from the signature
  // check itself.
  static const Rs256TestKey stranger("k1");  // same key id, unpublished key
  // Both helpers sign again after the change. The signature holds, and only the check of that
  // claim can refuse the token.
  auto with = [](const char* name, json::value value) {
    json::object claims = GoodClaims();
    claims[name] = std::move(value);
    return Key().Sign(claims);
  };
  auto without = [](const char* name) {
    json::object claims = GoodClaims();
    claims.erase(name);
    return Key().Sign(claims);
  };
  const std::string good = Key().Sign(GoodClaims());
  // Cutting at the last dot leaves header and payload without the signature.
  const std::string payloadOnly = good.substr(0, good.rfind('.'));
  json::object otherPayload = GoodClaims();
  otherPayload["sub"] = "1";
  // Keeps the genuine header and signature around a different payload, so the signature no longer
  // covers what the token says.
  const std::string swapped = good.substr(0, good.find('.')) + "." +
                              Base64UrlEncode(json::serialize(otherPayload)) +
                              good.substr(good.rfind('.'));
  struct Case {
    const char* what;
    std::string token;
    // A fragment of the expected error. It proves that the token failed for the intended reason
    // and not because of some other check.
    const char* why;
  };
  const Case cases[] = {
      {"forged by another key", stranger.Sign(GoodClaims()), "signature does not hold"},
      {"claims changed after signing", swapped, "signature does not hold"},
      {"unsigned", payloadOnly + ".", "signature does not hold"},
      {"alg none", Key().Sign(GoodClaims(), {{"alg", "none"}, {"kid", "k1"}}), "RS256"},
      {"alg HS256", Key().Sign(GoodClaims(), {{"alg", "HS256"}, {"kid", "k1"}}), "RS256"},
      {"unknown key id", Key().Sign(GoodClaims(), {{"alg", "RS256"}, {"kid", "k9"}}),
       "not among the provider's keys"},
      {"other issuer", with("iss", "https://evil.test"), "another issuer"},
      {"other audience", with("aud", "app-2"), "another app"},
      {"audience list without us", with("aud", json::array{"app-2"}), "another app"},
      {"expired", with("exp", kNow - 61), "expired"},
      {"no expiry", without("exp"), "no expiry"},
      {"other nonce", with("nonce", "n-2"), "nonce"},
      {"no nonce", without("nonce"), "nonce"},
      {"no subject", without("sub"), "names no user"},
      {"not a token", "abc", "not a signed JSON Web Token"},
      {"four parts", good + ".x", "not a signed JSON Web Token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<IdTokenClaims> claims = VerifyIdToken(c.token, Key().KeySet(), Expected());
    ASSERT_FALSE(claims);
    EXPECT_NE(claims.error().find(c.why), std::string::npos) << claims.error();
    // The error must not repeat the token, which could otherwise end up in logs.
    EXPECT_EQ(claims.error().find(c.token), std::string::npos);
  }
  // Within the minute of clock difference, an expiry just past still counts.
  EXPECT_TRUE(VerifyIdToken(with("exp", kNow - 30), Key().KeySet(), Expected()));
}

TEST(IdToken, KeySetsThatCannotVouchForTheTokenAreRefused) {
  // The token is valid, so each refusal below is due to the key set.
  const std::string token = Key().Sign(GoodClaims());
  const Rs256TestKey small("k1", 1024);
  // The sets go from text that does not parse, through "keys" as an object and an empty list, to a
  // well-formed 1024-bit key that carries the token's key id but did not sign it.
  for (const std::string& set :
       {std::string("not json"), std::string("{\"keys\":{}}"), std::string("{\"keys\":[]}"),
        json::serialize(json::object{{"keys", json::array{small.Jwk()}}})}) {
    SCOPED_TRACE(set);
    EXPECT_FALSE(VerifyIdToken(token, set, Expected()));
  }
}

}  // namespace
}  // namespace pelko
