#pragma once
// The Argon2id password-hash string ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>", salt
// and hash in unpadded base64), as libsodium and libargon2 both write and read it. Parsing
// refuses anything but version 19 and costs above the given memory bound, so a damaged
// stored text can never ask for gigabytes.
//
//   auto parsed = ParseArgon2idString(stored, 256 * 1024);
//   if (parsed) ... parsed->memoryKiB, parsed->salt, parsed->hash ...
//   std::string again = FormatArgon2idString(*parsed);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::site {

struct Argon2idString {
  std::uint32_t memoryKiB = 0;
  std::uint32_t passes = 0;
  std::uint32_t lanes = 0;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> hash;
};

[[nodiscard]] std::optional<Argon2idString> ParseArgon2idString(std::string_view text,
                                                                std::uint32_t maxMemoryKiB);
[[nodiscard]] std::string FormatArgon2idString(const Argon2idString& parts);

}  // namespace pelko::site
