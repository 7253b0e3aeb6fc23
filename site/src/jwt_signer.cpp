/*
 * Builds and checks HS256 JSON Web Tokens, and supplies the encoding, hashing and random helpers
 * they rest on. Issue serialises the claims, encodes header and payload, and appends an HMAC over
 * both; Verify recomputes that HMAC first and only then decodes and reads the claims. Both take
 * the time from Now, so the clock offset shifts issuing and checking alike. The signer's methods
 * are const and change no state. The libsodium helpers expect sodium_init to have run before them.
 */
#include "jwt_signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <boost/json.hpp>
#include <chrono>
#include <vector>

namespace pelko::site {

namespace {

// Whole seconds since the Unix epoch, the unit of the iat, nbf and exp claims. It has to be the
// system clock, since a steady clock has no fixed relation to that epoch.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A claim of another type counts as absent. In Verify an absent exp refuses the token, while an
// absent nbf only drops that check.
std::optional<std::int64_t> IntClaim(const boost::json::object& payload, std::string_view key) {
  const auto* value = payload.if_contains(key);
  if (!value || !value->is_int64()) return std::nullopt;
  return value->get_int64();
}

// The user id under data.user.id, written as text the way WordPress JWT plugins do.
const boost::json::object* UserClaim(const boost::json::object& payload) {
  const auto* user = payload.if_contains("data");
  // Goes down one level at a time, so a missing or non-object "data" or "user" ends as a null
  // pointer instead of a bad access.
  if (user && user->is_object()) user = user->get_object().if_contains("user");
  return user && user->is_object() ? &user->get_object() : nullptr;
}

std::optional<std::int64_t> UserIdClaim(const boost::json::object& payload) {
  const boost::json::object* user = UserClaim(payload);
  const auto* id = user ? user->if_contains("id") : nullptr;
  if (!id || !id->is_string()) return std::nullopt;
  const std::string text(id->get_string());
  // At most 18 digits keeps the number below the int64 maximum of 9223372036854775807, so stoll
  // cannot throw. Signs and spaces are refused: "7" gives 7, "-7" and " 7" give nothing.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(text);
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
  // The encoded length includes the closing zero byte, which is where the string built from
  // out.data() ends. A 32-byte MAC becomes 43 characters.
  std::vector<char> out(
      sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING));
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return std::string(out.data());
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  // Decoded bytes never outnumber the encoded characters, so text.size() is room enough; the
  // string is cut to the real length afterwards.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  // No characters to ignore and no end pointer are given, so the whole text must decode. "TQ"
  // gives "M", while the padded "TQ==" is refused.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

JwtSigner::JwtSigner(std::string secret, std::string issuer, std::int64_t lifetimeSeconds,
                     std::int64_t clockOffsetSeconds)
    : secret(std::move(secret)),
      issuer(std::move(issuer)),
      lifetimeSeconds(lifetimeSeconds),
      clockOffsetSeconds(clockOffsetSeconds) {}

// With a lifetime of 3600, a token issued at 1000 without an offset expires at 4600; a signer with
// an offset of 4000 already reads 5000 at that moment and refuses it.
std::int64_t JwtSigner::Now() const {
  return NowSeconds() + clockOffsetSeconds;
}

// The same input and secret give the same text, which lets Verify compare against a fresh
// computation instead of decoding the token's signature.
std::string JwtSigner::Signature(std::string_view signingInput) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac,
       &macLength);
  return Base64Url(std::string_view(reinterpret_cast<const char*>(mac), macLength));
}

std::string JwtSigner::Issue(std::int64_t userId, std::int64_t generation) const {
  const std::int64_t now = Now();
  // The claim types must match what Verify reads: UserIdClaim accepts the id only as text,
  // IntClaim accepts the times and the generation only as integers.
  boost::json::object payload{
      {"iss", issuer},
      {"iat", now},
      {"nbf", now},
      {"exp", now + lifetimeSeconds},
      {"data", {{"user", {{"id", std::to_string(userId)}, {"generation", generation}}}}}};
  std::string signingInput = Base64Url(R"({"typ":"JWT","alg":"HS256"})") + "." +
                             Base64Url(boost::json::serialize(payload));
  return signingInput + "." + Signature(signingInput);
}

std::optional<VerifiedToken> JwtSigner::Verify(std::string_view token) const {
  const auto firstDot = token.find('.');
  const auto lastDot = token.rfind('.');
  // Fewer than two dots cannot be a token. In "a.b.c" the dots are at 1 and 3, so "a.b" is the
  // signed part and "c" the signature.
  if (firstDot == std::string_view::npos || firstDot == lastDot) return std::nullopt;
  const std::string_view signingInput = token.substr(0, lastDot);
  // Checked before decoding, so text with a wrong signature never reaches the JSON parser.
  if (!SecretEquals(token.substr(lastDot + 1), Signature(signingInput))) return std::nullopt;

  // The signature holds, so the parts are ours; still read them without trusting their shape.
  auto header = FromBase64Url(token.substr(0, firstDot));
  auto payloadText = FromBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1));
  if (!header || !payloadText) return std::nullopt;
  boost::system::error_code ec;
  auto headerJson = boost::json::parse(*header, ec);
  if (ec || !headerJson.is_object()) return std::nullopt;
  const auto* alg = headerJson.get_object().if_contains("alg");
  if (!alg || !alg->is_string() || alg->get_string() != "HS256") return std::nullopt;
  auto payload = boost::json::parse(*payloadText, ec);
  if (ec || !payload.is_object()) return std::nullopt;
  const auto& claims = payload.get_object();
  const auto expires = IntClaim(claims, "exp");
  const auto notBefore = IntClaim(claims, "nbf");
  const std::int64_t now = Now();
  // The window includes nbf and excludes exp: a token issued at 1000 for 3600 seconds is good up
  // to 4599 and refused at 4600.
  if (!expires || now >= *expires || (notBefore && now < *notBefore)) return std::nullopt;
  // The issuer is not compared: a site restarted on another port still honours its tokens.
  const std::optional<std::int64_t> userId = UserIdClaim(claims);
  if (!userId) return std::nullopt;
  const boost::json::object* user = UserClaim(claims);
  const auto generation = user ? IntClaim(*user, "generation") : std::nullopt;
  // The generation is only handed back here, not compared with the user's current count; that
  // comparison is left to the caller.
  return VerifiedToken{*userId, generation.value_or(0)};
}

// RandomHex(16) draws 16 bytes from libsodium's generator and returns 32 characters.
std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return Hex(raw);
}

// The digest is raw and may hold zero bytes, so use its size and not a C string; Hex makes it
// printable.
std::string Sha256(std::string_view bytes) {
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return digest;
}

std::string Hex(std::string_view bytes) {
  // Two characters per byte, plus one for the zero that sodium_bin2hex writes at the end.
  std::vector<char> hex(bytes.size() * 2 + 1);
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  return std::string(hex.data());
}

bool SecretEquals(std::string_view a, std::string_view b) {
  // sodium_memcmp reads the same number of bytes from both sides, so unequal lengths must return
  // before it.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace pelko::site
