/*
 * Reads and writes the text form of an Argon2id hash, and takes apart nothing but the one layout
 * it writes itself. Parsing walks a view of the text from left to right: fixed pieces and numbers
 * are cut off the front in turn, the costs are bounded, and what is left is split at a dollar sign
 * into salt and hash. Any mismatch ends in nullopt. Formatting joins the same pieces in the same
 * order without checking the values.
 */
#include "argon2id_string.h"

#include <sodium.h>

#include <charconv>

namespace pelko::site {

namespace {

constexpr std::size_t kMinSaltBytes = 8;
constexpr std::size_t kMinHashBytes = 12;
// Counts base64 characters, whereas the two minimums above count decoded bytes.
constexpr std::size_t kMaxPartBytes = 1024;
constexpr std::uint32_t kMaxPasses = 64;
constexpr std::uint32_t kMaxLanes = 64;

// Takes `prefix` off the front of `text`; false when it is not there.
bool Take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// For an unsigned target from_chars takes no sign or leading space and reports a value over 32
// bits as an error, so "-1" and "4294967296" both fail here.
bool TakeNumber(std::string_view& text, std::uint32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text) {
  if (text.empty() || text.size() > kMaxPartBytes) return std::nullopt;
  // Decoded base64 is shorter than its text, so a buffer of the text's size is large enough; it is
  // cut to the real length below.
  std::vector<std::uint8_t> bytes(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // The decoder stops at the first character outside the alphabet, so the end pointer must be
  // compared with the end of the text to refuse trailing characters.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
  // The length macro counts the terminating NUL: 16 bytes give 22 characters and a buffer of 23.
  // The resize below drops that NUL.
  std::string text(
      sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  text.resize(text.find('\0'));
  return text;
}

}  // namespace

std::optional<Argon2idString> ParseArgon2idString(std::string_view text,
                                                  std::uint32_t maxMemoryKiB) {
  Argon2idString parts;
  if (!Take(text, "$argon2id$v=19$m=") || !TakeNumber(text, parts.memoryKiB) ||
      !Take(text, ",t=") || !TakeNumber(text, parts.passes) || !Take(text, ",p=") ||
      !TakeNumber(text, parts.lanes) || !Take(text, "$")) {
    return std::nullopt;
  }
  // Lanes are bounded before the multiplication, so 8 * lanes is at most 512 and cannot overflow.
  // Four lanes, for example, need at least 32 KiB.
  if (parts.passes < 1 || parts.passes > kMaxPasses || parts.lanes < 1 || parts.lanes > kMaxLanes ||
      parts.memoryKiB < 8 * parts.lanes || parts.memoryKiB > maxMemoryKiB) {
    return std::nullopt;
  }
  const auto dollar = text.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  auto salt = FromBase64(text.substr(0, dollar));
  // A further dollar sign would land in this part and fail to decode.
  auto hash = FromBase64(text.substr(dollar + 1));
  if (!salt || !hash || salt->size() < kMinSaltBytes || hash->size() < kMinHashBytes)
    return std::nullopt;
  parts.salt = std::move(*salt);
  parts.hash = std::move(*hash);
  return parts;
}

std::string FormatArgon2idString(const Argon2idString& parts) {
  return "$argon2id$v=19$m=" + std::to_string(parts.memoryKiB) +
         ",t=" + std::to_string(parts.passes) + ",p=" + std::to_string(parts.lanes) + "$" +
         ToBase64(parts.salt) + "$" + ToBase64(parts.hash);
}

}  // namespace pelko::site
