#pragma once
// What may go into a header, a form field or a log line. Header injection is refused
// outright (a CR or LF in a name or value is an error before anything is sent), and any
// value that may carry a credential is masked as "***" wherever it would be written out.
//
//   if (ContainsLineBreak(value)) return "header 'X-Id' holds a line break";
//   Log::Info("{}: {}", name, MaskedValue(name, value));

#include <string>
#include <string_view>

namespace pelko {

[[nodiscard]] bool ContainsLineBreak(std::string_view text);

// Authorization, Proxy-Authorization, Cookie, Set-Cookie and any name holding "token",
// "password", "passwd", "secret" or "apikey"/"api-key", in any letter case.
[[nodiscard]] bool IsCredentialName(std::string_view name);

inline constexpr std::string_view kMaskedValue = "***";

// The value itself, or "***" when `name` may carry a credential.
[[nodiscard]] std::string MaskedValue(std::string_view name, std::string_view value);

}  // namespace pelko
