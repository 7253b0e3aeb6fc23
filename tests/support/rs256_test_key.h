#pragma once
// An RSA key made for one test, that signs JSON Web Tokens with RS256 and publishes
// itself as a JSON Web Key Set, so that token checks can be tried on tokens of every shape
// (forged, expired, for another app) without any real provider.
//
//   Rs256TestKey key("k1");
//   std::string token = key.Sign({{"iss", "https://idp"}, {"aud", "app"}, ...});
//   VerifyIdToken(token, key.KeySet(), ...);

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <boost/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/auth/base64url.h"

namespace pelko::testing {

class Rs256TestKey {
 public:
  explicit Rs256TestKey(std::string kid, unsigned bits = 2048)
      : key_(EVP_RSA_gen(bits), &EVP_PKEY_free), kid_(std::move(kid)) {
    if (!key_) throw std::runtime_error("EVP_RSA_gen failed");
  }

  [[nodiscard]] const std::string& kid() const { return kid_; }

  // header.payload.signature; `header` defaults to RS256 with this key's id.
  [[nodiscard]] std::string Sign(const boost::json::object& claims,
                                 boost::json::object header = {}) const {
    if (header.empty()) header = {{"alg", "RS256"}, {"kid", kid_}, {"typ", "JWT"}};
    const std::string input = Base64UrlEncode(boost::json::serialize(header)) + "." +
                              Base64UrlEncode(boost::json::serialize(claims));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    std::size_t length = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data, input.size()) != 1)
      throw std::runtime_error("cannot sign");
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       data, input.size()) != 1)
      throw std::runtime_error("cannot sign");
    signature.resize(length);
    return input + "." + Base64UrlEncode(signature);
  }

  [[nodiscard]] boost::json::object Jwk() const {
    return {{"kty", "RSA"},
            {"use", "sig"},
            {"alg", "RS256"},
            {"kid", kid_},
            {"n", Part(OSSL_PKEY_PARAM_RSA_N)},
            {"e", Part(OSSL_PKEY_PARAM_RSA_E)}};
  }
  [[nodiscard]] std::string KeySet() const {
    return boost::json::serialize(boost::json::object{{"keys", boost::json::array{Jwk()}}});
  }

 private:
  [[nodiscard]] std::string Part(const char* name) const {
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key_.get(), name, &number) != 1) throw std::runtime_error("key");
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return Base64UrlEncode(bytes);
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
  std::string kid_;
};

}  // namespace pelko::testing
