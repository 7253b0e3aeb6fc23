/*
 * Verifies an RS256-signed ID token and returns its claims. VerifyIdToken splits the token at its
 * dots, decodes the parts, picks a key from the provider's set, rebuilds it as an OpenSSL key and
 * checks the signature. Issuer, audience, expiry and nonce are compared after that, so the claims
 * affect the result once the signature has held. The first failed check ends the call with its own
 * message, and OpenSSL objects are held by unique_ptr so that early returns release them.
 */
#include "platform/auth/id_token.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <boost/json.hpp>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/auth/base64url.h"

namespace pelko {

namespace json = boost::json;

namespace {

struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct EvpPkeyCtxFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BnFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
using PublicKey = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;

// Undoes base64url and then parses; bad encoding, bad JSON and JSON that is not an object all give
// an empty result.
std::optional<json::object> DecodeJsonPart(std::string_view part) {
  std::optional<std::string> bytes = Base64UrlDecode(part);
  if (!bytes) return std::nullopt;
  boost::system::error_code error;
  json::value value = json::parse(*bytes, error);
  if (error || !value.is_object()) return std::nullopt;
  return value.as_object();
}

// A missing member and one that is not a string both read as empty text, so callers that require a
// value must test for empty.
std::string TextOf(const json::object& object, std::string_view key) {
  const json::value* value = object.if_contains(key);
  return value && value->is_string() ? std::string(value->as_string()) : std::string();
}

// Reads the bytes as an unsigned big-endian number, the form JSON Web Keys use: 01 00 01 becomes
// 65537. The result is null if OpenSSL cannot allocate it.
std::unique_ptr<BIGNUM, BnFree> BigNumberOf(const std::string& bytes) {
  return std::unique_ptr<BIGNUM, BnFree>(
      BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<int>(bytes.size()), nullptr));
}

// The RSA public key of a JSON Web Key ("n" and "e" in base64url).
Result<PublicKey> RsaKeyOf(const json::object& jwk) {
  // Missing members decode to empty strings rather than failing, hence the separate empty tests
  // below.
  std::optional<std::string> n = Base64UrlDecode(TextOf(jwk, "n"));
  std::optional<std::string> e = Base64UrlDecode(TextOf(jwk, "e"));
  if (!n || !e || n->empty() || e->empty()) return Fail("the signing key is not an RSA key");
  auto modulus = BigNumberOf(*n);
  auto exponent = BigNumberOf(*e);
  // The builder refers to the pushed numbers without copying them, so modulus and exponent must
  // stay alive until OSSL_PARAM_BLD_to_param has run.
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
  if (!modulus || !exponent || !builder ||
      !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, modulus.get()) ||
      !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get())) {
    return Fail("cannot read the signing key");
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
  std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxFree> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    return Fail("cannot read the signing key");
  }
  // Takes ownership before the size check, so a key refused as too short is still freed.
  PublicKey owned(key);
  // The size is that of the modulus: 256 bytes with the top bit set make 2048 bits and pass.
  if (EVP_PKEY_get_bits(key) < 2048) return Fail("the signing key is shorter than 2048 bits");
  return owned;
}

// The key of the set that `kid` names (the only RSA key when the token names none).
Result<json::object> FindKey(std::string_view keySetJson, const std::string& kid) {
  boost::system::error_code error;
  json::value set = json::parse(keySetJson, error);
  const json::value* keys =
      !error && set.is_object() ? set.as_object().if_contains("keys") : nullptr;
  if (!keys || !keys->is_array()) return Fail("the provider's key set is not a JSON Web Key Set");
  // These pointers lead into set, which must stay alive and unchanged while they are used.
  std::vector<const json::object*> candidates;
  for (const json::value& entry : keys->as_array()) {
    if (!entry.is_object()) continue;
    const json::object& key = entry.as_object();
    if (TextOf(key, "kty") != "RSA") continue;
    const std::string use = TextOf(key, "use");
    const std::string alg = TextOf(key, "alg");
    // "use" and "alg" are optional in a JSON Web Key, so their absence is accepted, but a stated
    // value must suit RS256 signing.
    if ((!use.empty() && use != "sig") || (!alg.empty() && alg != "RS256")) continue;
    // With no kid in the token every suitable key is a candidate, so a set with two of them is
    // refused below as ambiguous instead of trying each.
    if (kid.empty() || TextOf(key, "kid") == kid) candidates.push_back(&key);
  }
  if (candidates.empty()) return Fail("the token's signing key is not among the provider's keys");
  if (candidates.size() > 1)
    return Fail("the token does not say which of the provider's keys signed it");
  // Returns a copy of the object, since the parsed set ends with this function.
  return *candidates.front();
}

// OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for an error, so
// the results are compared with 1 rather than tested for non-zero.
bool SignatureHolds(EVP_PKEY* key, std::string_view signedPart, const std::string& signature) {
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> context(EVP_MD_CTX_new());
  return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
         EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(),
                          reinterpret_cast<const unsigned char*>(signedPart.data()),
                          signedPart.size()) == 1;
}

// "aud" may be one string or an array; in an array a single match is enough and entries that are
// not strings are skipped. An empty expected audience matches nothing, so an unset client id
// cannot let a token through.
bool AudienceHolds(const json::object& claims, const std::string& audience) {
  const json::value* aud = claims.if_contains("aud");
  if (!aud || audience.empty()) return false;
  if (aud->is_string()) return aud->as_string() == audience;
  if (!aud->is_array()) return false;
  for (const json::value& one : aud->as_array()) {
    if (one.is_string() && one.as_string() == audience) return true;
  }
  return false;
}

// JSON numbers may arrive as signed, unsigned or floating point depending on how they were
// written. A fraction is cut off, so 1000.9 reads as 1000; text such as "1000" gives no value.
std::optional<std::int64_t> SecondsOf(const json::object& claims, std::string_view key) {
  const json::value* value = claims.if_contains(key);
  if (!value) return std::nullopt;
  if (value->is_int64()) return value->as_int64();
  if (value->is_uint64()) return static_cast<std::int64_t>(value->as_uint64());
  if (value->is_double()) return static_cast<std::int64_t>(value->as_double());
  return std::nullopt;
}

}  // namespace

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Result<IdTokenClaims> VerifyIdToken(std::string_view token, std::string_view keySetJson,
                                    const IdTokenExpectations& expected) {
  const std::size_t firstDot = token.find('.');
  // If the first dot is missing, npos is carried over, so the test below covers both missing dots.
  // A third dot is refused too, which leaves exactly three parts.
  const std::size_t secondDot =
      firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos ||
      token.find('.', secondDot + 1) != std::string_view::npos)
    return Fail("the ID token is not a signed JSON Web Token");
  std::optional<json::object> header = DecodeJsonPart(token.substr(0, firstDot));
  std::optional<json::object> claims =
      DecodeJsonPart(token.substr(firstDot + 1, secondDot - firstDot - 1));
  std::optional<std::string> signature = Base64UrlDecode(token.substr(secondDot + 1));
  if (!header || !claims || !signature) return Fail("the ID token cannot be read");
  // The algorithm is fixed here rather than taken from the header, because the header is supplied
  // by the token itself.
  if (TextOf(*header, "alg") != "RS256") return Fail("the ID token is not signed with RS256");

  Result<json::object> jwk = FindKey(keySetJson, TextOf(*header, "kid"));
  if (!jwk) return Fail(jwk.error());
  Result<PublicKey> key = RsaKeyOf(*jwk);
  if (!key) return Fail(key.error());
  // The signature covers the encoded header and payload with the dot between them, exactly as
  // received; re-encoding the parsed JSON could change the bytes.
  if (!SignatureHolds(key->get(), token.substr(0, secondDot), *signature))
    return Fail("the ID token's signature does not hold");

  const std::string issuer = TextOf(*claims, "iss");
  bool issuerKnown = false;
  for (const std::string& one : expected.issuers) issuerKnown = issuerKnown || one == issuer;
  // With an empty issuer list no token passes.
  if (!issuerKnown) return Fail("the ID token comes from another issuer");
  if (!AudienceHolds(*claims, expected.audience))
    return Fail("the ID token was issued for another app");
  std::optional<std::int64_t> expires = SecondsOf(*claims, "exp");
  if (!expires) return Fail("the ID token has no expiry");
  // Leeway extends the expiry: with exp 1000 and 60 seconds of leeway, the token passes at 1059
  // and is refused at 1060.
  if (*expires + expected.leewaySeconds <= expected.now) return Fail("the ID token has expired");
  // An empty expected nonce is refused first; otherwise it would equal the empty text that TextOf
  // gives for a token without one.
  if (expected.nonce.empty() || TextOf(*claims, "nonce") != expected.nonce)
    return Fail("the ID token answers another sign-in (nonce)");

  IdTokenClaims read;
  read.sub = TextOf(*claims, "sub");
  // The subject is required, while the profile claims below may be absent and then stay empty.
  if (read.sub.empty()) return Fail("the ID token names no user");
  read.email = TextOf(*claims, "email");
  read.name = TextOf(*claims, "name");
  read.givenName = TextOf(*claims, "given_name");
  read.familyName = TextOf(*claims, "family_name");
  read.picture = TextOf(*claims, "picture");
  read.expiresAt = *expires;
  return read;
}

}  // namespace pelko
