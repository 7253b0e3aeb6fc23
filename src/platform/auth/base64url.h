#pragma once
// Base64 with the URL-safe alphabet and no padding (RFC 4648 §5), as JSON Web Tokens,
// JSON Web Keys and PKCE write their bytes.
//
//   std::string text = Base64UrlEncode(bytes);           //
//   "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk" std::optional<std::string> bytes =
//   Base64UrlDecode(text);  // none for a character outside

#include <optional>
#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] std::string Base64UrlEncode(std::string_view bytes);
// Padding ('=') at the end is accepted; any other character outside the alphabet, or a
// length no encoder writes, is refused.
[[nodiscard]] std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace pelko
