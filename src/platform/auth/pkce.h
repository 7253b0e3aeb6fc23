#pragma once
// The secrets of one OAuth 2.0 sign-in by a native app (RFC 7636, RFC 8252): the PKCE
// code verifier and its S256 challenge, and the `state` and `nonce` values, all drawn
// from OpenSSL's random generator. A fresh set for every sign-in; none is ever logged.
//
//   OAuthSecrets secrets = OAuthSecrets::Draw();
//   url += "&code_challenge=" + secrets.codeChallenge + "&code_challenge_method=S256";

#include <string>
#include <string_view>

namespace pelko {

// `bytes` random bytes as base64url text (32 bytes: 43 characters).
[[nodiscard]] std::string RandomUrlSafeText(std::size_t bytes);
// BASE64URL(SHA-256(verifier)), the S256 code challenge.
[[nodiscard]] std::string PkceChallengeS256(std::string_view verifier);

struct OAuthSecrets {
  std::string codeVerifier;
  std::string codeChallenge;
  std::string state;
  std::string nonce;

  [[nodiscard]] static OAuthSecrets Draw();
};

}  // namespace pelko
