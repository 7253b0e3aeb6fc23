/*
 * Converts between raw bytes and URL-safe base64 by regrouping bits: three 8-bit bytes carry the
 * same 24 bits as four 6-bit characters. The encoder works in whole groups and then writes a
 * shorter tail, while the decoder streams characters through a bit accumulator. Both rely on the
 * order of kAlphabet, where a character's index is its value.
 */
#include "platform/auth/base64url.h"

#include <array>
#include <cstdint>

namespace pelko {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
  // Built once as the inverse of kAlphabet, with -1 for characters outside it. The unsigned casts
  // keep bytes above 127 from becoming negative indexes.
  static const std::array<int, 256> table = [] {
    std::array<int, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
      values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return values;
  }();
  return table[static_cast<unsigned char>(c)];
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Rounds 4n/3 up: 1, 2 and 3 bytes need 2, 3 and 4 characters.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte takes two characters, its low bits filled with zeros: "M" (77) gives 19 and
  // 16, "TQ".
  if (rest == 1) {
    const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
  } else if (rest == 2) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // A single character left after groups of four holds 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int sextet = SextetOf(c);
    if (sextet < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
    count += 6;
    // A byte is emitted as soon as 8 bits are waiting. For "TW", 19 and 22 make 12 bits, 1238;
    // shifting right by 4 gives 77, "M", and 4 bits stay. Older bits remain above count and are
    // masked off.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace pelko
