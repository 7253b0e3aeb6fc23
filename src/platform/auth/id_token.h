#pragma once
// Checks an OpenID Connect ID token before anything in it is believed: an RS256 signature
// by one of the provider's published keys (a JSON Web Key Set), then the claims `iss`,
// `aud`, `exp` and `nonce` against what this sign-in expects. Tokens signed with any other
// algorithm ("none", HS256) are refused, as is a key that is not in the set.
//
//   Result<IdTokenClaims> claims = VerifyIdToken(idToken, keySetJson,
//       {.issuers = {"https://accounts.google.com"}, .audience = clientId,
//        .nonce = secrets.nonce, .now = UnixNow()});
//   if (!claims) Log::Warning("Google sign-in refused: {}", claims.error());
//
// Messages name the check that failed, never the token.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

struct IdTokenClaims {
  std::string sub;
  std::string email;
  std::string name;
  std::string givenName;
  std::string familyName;
  std::string picture;
  std::int64_t expiresAt = 0;
};

struct IdTokenExpectations {
  std::vector<std::string> issuers;  // any of them
  std::string audience;              // the app's client id
  std::string nonce;                 // the nonce this sign-in sent
  std::int64_t now = 0;              // seconds since 1970
  std::int64_t leewaySeconds = 60;   // clock difference tolerated on `exp`
};

[[nodiscard]] Result<IdTokenClaims> VerifyIdToken(std::string_view token,
                                                  std::string_view keySetJson,
                                                  const IdTokenExpectations& expected);

// Seconds since 1970 on the system clock.
[[nodiscard]] std::int64_t UnixNow();

}  // namespace pelko
