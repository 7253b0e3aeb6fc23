#pragma once
// When an access token stops being good, read from the token itself: the `exp` claim (and
// `iat`, when present) of a JSON Web Token, decoded without checking its signature. Only
// the site that signed the token can say whether it still holds; this reading tells the app
// whether asking is worth it, and when to stop believing a token the site accepted.
//
//   Result<TokenTimes> times = ReadTokenTimes(token);
//   if (times && JudgeToken(*times, NowUnixSeconds()) == TokenVerdict::Expired) ...
//
// Errors never quote the token (it is a credential): they say what was wrong with it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

struct TokenTimes {
  std::optional<std::int64_t> expiresAt;  // `exp`, seconds since 1970 (UTC)
  std::optional<std::int64_t> issuedAt;   // `iat`
};

// The times of a token written as three base64url parts whose middle one is a JSON object.
// Fails for anything else (an opaque token, a damaged one).
[[nodiscard]] Result<TokenTimes> ReadTokenTimes(std::string_view token);

enum class TokenVerdict {
  Unknown,  // no readable expiry: only the site can tell
  Good,     // not expired yet
  Expired,  // at or past its expiry
};

[[nodiscard]] TokenVerdict JudgeToken(const TokenTimes& times, std::int64_t now);
// ReadTokenTimes then JudgeToken; an unreadable token is Unknown.
[[nodiscard]] TokenVerdict JudgeToken(std::string_view token, std::int64_t now);

// The wall clock in seconds since 1970 (UTC), as token times are written.
[[nodiscard]] std::int64_t NowUnixSeconds();

}  // namespace pelko
