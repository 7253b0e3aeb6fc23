/*
 * Draws the random texts of one sign-in and derives the challenge from the verifier, so both
 * halves of the pair come from a single Draw call.
 */
#include "platform/auth/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>

#include "platform/auth/base64url.h"

namespace pelko {

std::string RandomUrlSafeText(std::size_t bytes) {
  std::string raw(bytes, '\0');
  // A generator that cannot be seeded leaves no safe way to sign in at all.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    std::abort();
  }
  return Base64UrlEncode(raw);
}

std::string PkceChallengeS256(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

OAuthSecrets OAuthSecrets::Draw() {
  OAuthSecrets secrets;
  secrets.codeVerifier = RandomUrlSafeText(32);
  // The hash runs over the 43 characters of the encoded verifier, not the 32 raw bytes behind
  // them, so the verifier must be sent exactly as stored here.
  secrets.codeChallenge = PkceChallengeS256(secrets.codeVerifier);
  secrets.state = RandomUrlSafeText(16);
  secrets.nonce = RandomUrlSafeText(16);
  return secrets;
}

}  // namespace pelko
