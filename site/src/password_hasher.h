#pragma once
// Hashes and checks account passwords as Argon2id strings (the format libsodium writes,
// which keeps the salt and the cost inside the stored text). The cost is a setting:
// "interactive" for the demo, "minimum" for tests that create many accounts. The work runs
// in a bounded set of Argon2 work areas that keep their memory (argon2_workspaces.h): at
// most one computation per core at a time, the others wait their turn.
//
//   PasswordHasher hasher(PasswordHashCost::Interactive);
//   auto stored = hasher.Hash("secreto");
//   bool ok = hasher.Verify(stored.value(), typed);

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

#include "argon2_workspaces.h"
#include "argon2id_string.h"
#include "outcome.h"
#include "site_settings.h"

namespace pelko::site {

class PasswordHasher {
 public:
  // `workers` bounds the computations that run at once; 0: one per core.
  explicit PasswordHasher(PasswordHashCost cost, unsigned workers = 0);

  [[nodiscard]] Outcome<std::string> Hash(std::string_view password) const;

  // Every check runs exactly one Argon2id computation at the stored cost, or at the
  // configured cost when there is nothing to check against: an empty `stored` (accounts
  // created by a token provider), a damaged one, or a missing account (VerifyDummy). So a
  // wrong user name and a wrong password take the same time.
  [[nodiscard]] bool Verify(const std::string& stored, std::string_view password) const;
  void VerifyDummy(std::string_view password) const;

  // Argon2id computations run so far (hashes and checks).
  [[nodiscard]] std::uint64_t ComputationsRun() const { return workspaces.ComputationsRun(); }
  [[nodiscard]] unsigned Workers() const { return workspaces.Count(); }
  [[nodiscard]] std::uint64_t AreaGrowths() const { return workspaces.AreaGrowths(); }
  [[nodiscard]] unsigned PeakInUse() const { return workspaces.PeakInUse(); }

 private:
  // Argon2id of `password` over the cost and salt of `parts` into `hash`; false on failure.
  bool Compute(const Argon2idString& parts, std::string_view password,
               std::vector<std::uint8_t>& hash) const;

  std::uint32_t passes;
  std::uint32_t memoryKiB;
  Argon2idString dummy;
  mutable Argon2Workspaces workspaces;
};

}  // namespace pelko::site
