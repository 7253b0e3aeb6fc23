#pragma once
// Hashes and checks account passwords with libsodium's Argon2id string format, which keeps
// the salt and the cost inside the stored text. The cost is a setting: "interactive" for the
// demo, "minimum" for tests that create many accounts.
//
//   PasswordHasher hasher(PasswordHashCost::Interactive);
//   auto stored = hasher.Hash("secreto");
//   bool ok = hasher.Verify(stored.value(), typed);

#include <string>
#include <string_view>

#include "outcome.h"
#include "site_settings.h"

namespace pelko::site {

class PasswordHasher {
 public:
  explicit PasswordHasher(PasswordHashCost cost);

  [[nodiscard]] Outcome<std::string> Hash(std::string_view password) const;

  // An empty `stored` (accounts created by a token provider) never matches. A missing
  // account is checked against a dummy hash so that both failures take the same time.
  [[nodiscard]] bool Verify(const std::string& stored, std::string_view password) const;
  void VerifyDummy(std::string_view password) const;

 private:
  unsigned long long opsLimit;
  std::size_t memLimit;
  std::string dummyHash;
};

}  // namespace pelko::site
