/*
 * Splits a token at its dots, decodes the middle part as JSON and picks two date claims out of it.
 * Failures to split, decode or parse come back as errors, while a missing or unusable date only
 * leaves its field empty. Judging compares the expiry with a time the caller passes in, and the
 * text overload turns every read error into Unknown.
 */
#include "platform/auth/token_expiry.h"

#include <boost/json.hpp>
#include <chrono>

#include "platform/auth/base64url.h"

namespace pelko {

namespace {

// A numeric date claim: whole seconds, or a JSON number with a fraction (RFC 7519 allows
// it), cut to whole seconds.
std::optional<std::int64_t> DateClaim(const boost::json::object& claims, std::string_view key) {
  const boost::json::value* value = claims.if_contains(key);
  if (value == nullptr) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  if (value->is_uint64() && value->get_uint64() <= INT64_MAX) {
    return static_cast<std::int64_t>(value->get_uint64());
  }
  // Both bounds lie inside the 64-bit range (about 9.22e18), because casting a double beyond it is
  // undefined. The cast drops the fraction: 1700000000.9 becomes 1700000000.
  if (value->is_double() && value->get_double() > -9e18 && value->get_double() < 9e18) {
    return static_cast<std::int64_t>(value->get_double());
  }
  return std::nullopt;
}

}  // namespace

Result<TokenTimes> ReadTokenTimes(std::string_view token) {
  const std::size_t first = token.find('.');
  const std::size_t last = token.rfind('.');
  // Exactly two dots pass. In "a.b.c.d" the first is at 1 and the last at 5, but the search from 2
  // finds one at 3, so it fails.
  if (first == std::string_view::npos || first == last || token.find('.', first + 1) != last) {
    return Fail("the token is not made of three parts");
  }
  const std::optional<std::string> payload =
      Base64UrlDecode(token.substr(first + 1, last - first - 1));
  if (!payload) return Fail("the token's claims are not base64url");
  boost::system::error_code error;
  const boost::json::value claims = boost::json::parse(*payload, error);
  if (error || !claims.is_object()) return Fail("the token's claims are not a JSON object");
  return TokenTimes{.expiresAt = DateClaim(claims.get_object(), "exp"),
                    .issuedAt = DateClaim(claims.get_object(), "iat")};
}

TokenVerdict JudgeToken(const TokenTimes& times, std::int64_t now) {
  if (!times.expiresAt) return TokenVerdict::Unknown;
  return now >= *times.expiresAt ? TokenVerdict::Expired : TokenVerdict::Good;
}

TokenVerdict JudgeToken(std::string_view token, std::int64_t now) {
  Result<TokenTimes> times = ReadTokenTimes(token);
  return times ? JudgeToken(*times, now) : TokenVerdict::Unknown;
}

std::int64_t NowUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace pelko
