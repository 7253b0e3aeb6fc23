/*
 * Spots line breaks and decides from a field's name alone whether its value must be masked; the
 * value itself is never inspected.
 */
#include "platform/net/header_safety.h"

#include <algorithm>
#include <array>

#include "platform/engine/ascii_text.h"

namespace pelko {

bool ContainsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsCredentialName(std::string_view name) {
  // Both tables are in lower case, so the name must be too.
  const std::string lower = AsciiLower(name);
  // "code": an OAuth authorization code is worth a token until it is redeemed.
  static constexpr std::array<std::string_view, 5> kExact = {"authorization", "proxy-authorization",
                                                             "cookie", "set-cookie", "code"};
  static constexpr std::array<std::string_view, 7> kParts = {
      "token", "password", "passwd", "secret", "apikey", "api-key", "verifier"};
  // Short or common words match only as the whole name: "code" is masked but "status_code" is not,
  // whereas "access_token" is caught below by its "token" part.
  if (std::find(kExact.begin(), kExact.end(), lower) != kExact.end()) return true;
  return std::any_of(kParts.begin(), kParts.end(),
                     [&](std::string_view part) { return lower.find(part) != std::string::npos; });
}

std::string MaskedValue(std::string_view name, std::string_view value) {
  return std::string(IsCredentialName(name) ? kMaskedValue : value);
}

}  // namespace pelko
