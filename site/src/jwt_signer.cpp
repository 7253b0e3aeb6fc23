#include "jwt_signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <boost/json.hpp>
#include <chrono>
#include <vector>

namespace pelko::site {

namespace {

std::string Base64Url(std::string_view bytes) {
  std::vector<char> out(
      sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING));
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return std::string(out.data());
}

}  // namespace

JwtSigner::JwtSigner(std::string secret, std::string issuer, std::int64_t lifetimeSeconds)
    : secret(std::move(secret)), issuer(std::move(issuer)), lifetimeSeconds(lifetimeSeconds) {}

std::string JwtSigner::Issue(std::int64_t userId) const {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  boost::json::object payload{{"iss", issuer},
                              {"iat", now},
                              {"nbf", now},
                              {"exp", now + lifetimeSeconds},
                              {"data", {{"user", {{"id", std::to_string(userId)}}}}}};
  std::string signingInput = Base64Url(R"({"typ":"JWT","alg":"HS256"})") + "." +
                             Base64Url(boost::json::serialize(payload));
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac,
       &macLength);
  return signingInput + "." +
         Base64Url(std::string_view(reinterpret_cast<const char*>(mac), macLength));
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::vector<char> hex(bytes * 2 + 1);
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  return std::string(hex.data());
}

bool SecretEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace pelko::site
