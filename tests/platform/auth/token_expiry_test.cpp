/*
 * Builds three-part tokens around chosen claims and checks how JudgeToken and ReadTokenTimes
 * handle them. JudgeToken gets the current time as an argument, so its verdicts are tested against
 * a fixed clock, while the real clock is only bounded roughly at the end.
 */
#include "platform/auth/token_expiry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/auth/base64url.h"

namespace pelko {
namespace {

// The exp values in the table sit around this instant: 1800000600 lies 600 s ahead and 1799990000
// lies 10000 s behind.
constexpr std::int64_t kNow = 1'800'000'000;

std::string TokenWithClaims(std::string_view claims) {
  return Base64UrlEncode(R"({"typ":"JWT","alg":"HS256"})") + "." + Base64UrlEncode(claims) +
         ".c2lnbmF0dXJl";
}

TEST(TokenExpiry, VerdictsForGoodExpiredMalformedAndExpiryLessTokens) {
  struct Case {
    const char* name;
    std::string token;
    TokenVerdict verdict;
  };
  // A token counts as expired from the second of its exp on, and a fraction such as .9 doesn't
  // stretch it. Where no numeric exp can be read, even in well-formed claims, the verdict is
  // Unknown and not Expired.
  const Case cases[] = {
      {"good", TokenWithClaims(R"({"iat":1799999000,"exp":1800000600})"), TokenVerdict::Good},
      {"expired a while ago", TokenWithClaims(R"({"exp":1799990000})"), TokenVerdict::Expired},
      {"expires this very second", TokenWithClaims(R"({"exp":1800000000})"), TokenVerdict::Expired},
      {"fractional expiry", TokenWithClaims(R"({"exp":1800000000.9})"), TokenVerdict::Expired},
      {"no exp", TokenWithClaims(R"({"iat":1799999000,"data":{"user":{"id":"7"}}})"),
       TokenVerdict::Unknown},
      {"exp as text", TokenWithClaims(R"({"exp":"1800000600"})"), TokenVerdict::Unknown},
      {"claims not JSON", TokenWithClaims("exp=1800000600"), TokenVerdict::Unknown},
      {"claims an array", TokenWithClaims("[1800000600]"), TokenVerdict::Unknown},
      {"two parts", "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjF9", TokenVerdict::Unknown},
      {"four parts", TokenWithClaims(R"({"exp":1800000600})") + ".x", TokenVerdict::Unknown},
      {"not base64url", "a.!!!.b", TokenVerdict::Unknown},
      {"opaque", "0123456789abcdef", TokenVerdict::Unknown},
      {"empty", "", TokenVerdict::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeToken(c.token, kNow), c.verdict) << c.name;
  }
}

TEST(TokenExpiry, ReadsBothTimesAndNamesWhatIsWrongWithoutQuotingTheToken) {
  Result<TokenTimes> times =
      ReadTokenTimes(TokenWithClaims(R"({"iat":1700000000,"exp":1700003600})"));
  ASSERT_TRUE(times) << times.error();
  EXPECT_EQ(times->issuedAt, 1'700'000'000);
  EXPECT_EQ(times->expiresAt, 1'700'003'600);

  // Splits into three parts, so it is the '!' in the middle one, outside the base64url alphabet,
  // that makes it fail.
  const std::string secretLooking = "s3cr3t-part.not-base64-!!.tail";
  Result<TokenTimes> broken = ReadTokenTimes(secretLooking);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().find("s3cr3t"), std::string::npos);
  EXPECT_NE(broken.error().find("base64url"), std::string::npos);
}

TEST(TokenExpiry, TheWallClockIsInSecondsSince1970) {
  // 2024-01-01 and 2100-01-01: a clock in milliseconds or in local ticks would be far out.
  EXPECT_GT(NowUnixSeconds(), 1'704'067'200);
  EXPECT_LT(NowUnixSeconds(), 4'102'444'800);
}

}  // namespace
}  // namespace pelko
