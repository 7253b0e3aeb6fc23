#include "password_hasher.h"

#include <sodium.h>

namespace pelko::site {

PasswordHasher::PasswordHasher(PasswordHashCost cost) {
  if (cost == PasswordHashCost::Minimum) {
    opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    memLimit = crypto_pwhash_MEMLIMIT_MIN;
  } else {
    opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  }
  auto dummy = Hash("pelko-site dummy password");
  if (dummy) dummyHash = dummy.value();
}

Outcome<std::string> PasswordHasher::Hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit, memLimit) != 0) {
    return InternalError("password hashing ran out of memory");
  }
  return std::string(out);
}

bool PasswordHasher::Verify(const std::string& stored, std::string_view password) const {
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) {
    VerifyDummy(password);
    return false;
  }
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyDummy(std::string_view password) const {
  if (dummyHash.empty()) return;
  [[maybe_unused]] int ignored =
      crypto_pwhash_str_verify(dummyHash.c_str(), password.data(), password.size());
}

}  // namespace pelko::site
