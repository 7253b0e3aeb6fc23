/*
 * Computes Argon2id hashes with libargon2 inside a shared, bounded set of work areas, and takes
 * salts and cost constants from libsodium. Hash, Verify and VerifyDummy all go through Compute,
 * which fills a context from an Argon2idString and runs it in `workspaces`. New hashes use the
 * cost chosen in the constructor, while checks use the cost read from the stored text, so changing
 * the setting leaves existing hashes verifiable.
 */
#include "password_hasher.h"

#include <sched.h>
#include <sodium.h>

#include <algorithm>

namespace pelko::site {

namespace {

constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kHashBytes = 32;  // as crypto_pwhash_str writes them
// Stored texts that ask for more memory than the "moderate" cost are refused as damaged.
constexpr std::uint32_t kMaxStoredMemoryKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;

// One work area per core the site may run on (taskset, a container's share), not per core
// of the machine: more would only wait for a core while holding their memory.
unsigned WorkersFor(unsigned asked) {
  // An explicit count wins. If the affinity cannot be read, the machine's thread count is used,
  // and since hardware_concurrency may return 0, at least one worker is kept.
  if (asked > 0) return asked;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace

PasswordHasher::PasswordHasher(PasswordHashCost cost, unsigned workers)
    : workspaces(WorkersFor(workers)) {
  // sodium_init may be called again after main has done so. If it fails, zero passes make Compute
  // refuse, so Hash returns an error instead of a weak hash.
  if (sodium_init() < 0) {
    passes = 0;
    memoryKiB = 0;
    return;
  }
  const bool minimum = cost == PasswordHashCost::Minimum;
  passes = static_cast<std::uint32_t>(minimum ? crypto_pwhash_OPSLIMIT_MIN
                                              : crypto_pwhash_OPSLIMIT_INTERACTIVE);
  // libsodium gives memory in bytes and Argon2 takes KiB: the minimum of 8192 bytes becomes 8.
  memoryKiB = static_cast<std::uint32_t>(
      (minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) / 1024);
  dummy = {memoryKiB, passes, 1, std::vector<std::uint8_t>(kSaltBytes),
           std::vector<std::uint8_t>(kHashBytes)};
  // The dummy hash is never compared with anything; its length sets the output size, so the dummy
  // run does the same kind of work as a real check.
  randombytes_buf(dummy.salt.data(), dummy.salt.size());
  randombytes_buf(dummy.hash.data(), dummy.hash.size());
}

// The caller sizes `hash` beforehand, because its size is the output length Argon2 is asked for,
// and that length also enters the result.
bool PasswordHasher::Compute(const Argon2idString& parts, std::string_view password,
                             std::vector<std::uint8_t>& hash) const {
  if (parts.passes == 0 || password.size() > UINT32_MAX) return false;
  argon2_context context{};
  context.out = hash.data();
  context.outlen = static_cast<std::uint32_t>(hash.size());
  // libargon2 only reads the password (no clearing flag is set).
  context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  context.salt = const_cast<std::uint8_t*>(parts.salt.data());
  context.saltlen = static_cast<std::uint32_t>(parts.salt.size());
  context.t_cost = parts.passes;
  context.m_cost = parts.memoryKiB;
  context.lanes = parts.lanes;
  // The number of threads does not affect the hash, but the number of lanes does, so lanes come
  // from the stored parts.
  context.threads = 1;
  // The version is mixed into the hash; another value would make the existing hashes fail.
  context.version = ARGON2_VERSION_13;
  context.flags = ARGON2_DEFAULT_FLAGS;
  return workspaces.Compute(context) == ARGON2_OK;
}

Outcome<std::string> PasswordHasher::Hash(std::string_view password) const {
  Argon2idString parts{memoryKiB, passes, 1, std::vector<std::uint8_t>(kSaltBytes),
                       std::vector<std::uint8_t>(kHashBytes)};
  randombytes_buf(parts.salt.data(), parts.salt.size());
  // Writing into parts.hash while passing `parts` is fine, as Compute reads only its cost and
  // salt.
  if (!Compute(parts, password, parts.hash)) return InternalError("password hashing failed");
  return FormatArgon2idString(parts);
}

bool PasswordHasher::Verify(const std::string& stored, std::string_view password) const {
  const auto parts = ParseArgon2idString(stored, kMaxStoredMemoryKiB);
  if (!parts) {
    // Spends one computation at the configured cost before refusing.
    VerifyDummy(password);
    return false;
  }
  // Sized like the stored hash, so the comparison below covers equal lengths.
  std::vector<std::uint8_t> computed(parts->hash.size());
  if (!Compute(*parts, password, computed)) return false;
  return sodium_memcmp(computed.data(), parts->hash.data(), computed.size()) == 0;
}

void PasswordHasher::VerifyDummy(std::string_view password) const {
  std::vector<std::uint8_t> computed(dummy.hash.size());
  // The result is dropped on purpose: only the time spent matters.
  [[maybe_unused]] const bool ran = Compute(dummy, password, computed);
}

}  // namespace pelko::site
