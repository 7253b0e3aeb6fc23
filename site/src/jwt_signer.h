#pragma once
// Issues the site's access tokens: JSON Web Tokens signed with HMAC-SHA256 under the
// secret of the settings, carrying the user id the way WordPress JWT plugins do
// ({"iss","iat","nbf","exp","data":{"user":{"id":"7","generation":0}}}), where the
// generation is the user's revocation count when the token was issued (user_store.h). Also
// the small secure-text helpers the site needs (random hex, constant-time comparison).
// Verify takes back only tokens this signer could have issued: HS256 under the same secret,
// inside their nbf..exp window. The signer's clock may run ahead of the wall clock by a
// set offset (auth.clock_offset_seconds), so that a test can find tokens expired without
// waiting for them.
//
//   JwtSigner signer(settings.jwtSecret, "http://127.0.0.1:8080", 3600);
//   std::string token = signer.Issue(7, 0);
//   std::optional<VerifiedToken> user = signer.Verify(token);   // {7, 0}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelko::site {

struct VerifiedToken {
  std::int64_t userId = 0;
  std::int64_t generation = 0;  // 0 for a token that names none
};

class JwtSigner {
 public:
  JwtSigner(std::string secret, std::string issuer, std::int64_t lifetimeSeconds,
            std::int64_t clockOffsetSeconds = 0);
  [[nodiscard]] std::string Issue(std::int64_t userId, std::int64_t generation) const;
  // The user of a valid, unexpired token; nothing for any other text.
  [[nodiscard]] std::optional<VerifiedToken> Verify(std::string_view token) const;

 private:
  [[nodiscard]] std::string Signature(std::string_view signingInput) const;
  [[nodiscard]] std::int64_t Now() const;

  std::string secret;
  std::string issuer;
  std::int64_t lifetimeSeconds;
  std::int64_t clockOffsetSeconds;
};

// `bytes` random bytes as lower-case hexadecimal (twice as many characters).
[[nodiscard]] std::string RandomHex(std::size_t bytes);

// The SHA-256 digest of `bytes`: 32 raw bytes.
[[nodiscard]] std::string Sha256(std::string_view bytes);
// `bytes` as lower-case hexadecimal.
[[nodiscard]] std::string Hex(std::string_view bytes);

// Base64 with the URL-safe alphabet and no padding, as JSON Web Tokens write their parts.
[[nodiscard]] std::string Base64Url(std::string_view bytes);
[[nodiscard]] std::optional<std::string> FromBase64Url(std::string_view text);

// Compares secrets without leaking where they differ.
[[nodiscard]] bool SecretEquals(std::string_view a, std::string_view b);

}  // namespace pelko::site
