// The site's side of sessions: the token check, revocation, and the token clock that tests
// move instead of waiting.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/auth/base64url.h"
#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

namespace json = boost::json;

const json::object kReader{{"username", "lectora"}, {"password", "Lectura-2024"}};
constexpr const char* kValidate = "/wp-json/jwt-auth/v1/token/validate";
constexpr const char* kRevoke = "/wp-json/PelkoRestApi/v1/token/revoke";

// The status and error code the token check answers for `token`.
std::pair<int, std::string> Check(httplib::Client& client, const std::string& token) {
  // The token travels only in the header; the JSON body is an empty object.
  auto answer = PostJson(client, kValidate, json::object{}, BearerHeader(token));
  // No answer at all becomes status 0, which no expectation here matches, so a lost connection
  // fails the comparison instead of crashing the test.
  if (!answer) return {0, ""};
  const json::value body = ParseJson(answer->body);
  // The pointer looks into body, so body must stay alive until the code has been copied into the
  // returned pair. A missing or non-string code becomes "".
  const json::value* code = body.is_object() ? body.as_object().if_contains("code") : nullptr;
  return {answer->status, code && code->is_string() ? std::string(code->as_string()) : ""};
}

// Reads the claims without checking the signature. They stand between the first and the last dot:
// in "aa.bbbb.cc" the dots are at 2 and 7, so 4 characters are taken from offset 3. A token whose
// claims cannot be decoded, or lack "exp", makes at() throw and fails the test.
std::int64_t ExpiryOf(const std::string& token) {
  const auto first = token.find('.');
  const auto last = token.rfind('.');
  auto claims = pelko::Base64UrlDecode(token.substr(first + 1, last - first - 1));
  return ParseJson(claims.value_or("")).at("exp").as_int64();
}

// Whole seconds since the Unix epoch, the unit of the iat, nbf and exp claims.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(SiteSessions, TheCheckAcceptsAGoodTokenAndRefusesForgedEmptyAndExpiredOnes) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  const std::string token = DemoReaderToken(client);
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(Check(client, token), std::make_pair(200, std::string("jwt_auth_valid_token")));

  // Signed under the site's own secret and with nbf long past, so neither the signature nor a
  // start in the future can explain the refusal.
  const std::string expired = SignTestJwt({{"iat", Now() - 7200},
                                           {"nbf", Now() - 7200},
                                           {"exp", Now() - 3600},
                                           {"data", {{"user", {{"id", "1"}, {"generation", 0}}}}}},
                                          kTestJwtSecret);
  // The opposite case: an hour of life left, but signed under a secret the site does not use.
  const std::string forged =
      SignTestJwt({{"exp", Now() + 3600}, {"data", {{"user", {{"id", "1"}}}}}},
                  "another-secret-0123456789abcdef0123456789");
  for (const std::string& bad : {expired, forged, std::string("not-a-token")}) {
    EXPECT_EQ(Check(client, bad), std::make_pair(403, std::string("jwt_auth_invalid_token")));
  }
  // No Authorization header answers 401, while a token that was sent but is not accepted answers
  // 403.
  auto bare = PostJson(client, kValidate, json::object{});
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->status, 401);
}

TEST(SiteSessions, RevokingEndsEveryEarlierTokenButNotTheNextSignIn) {
  SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  const std::string first = DemoReaderToken(client);
  const std::string second = DemoReaderToken(client);

  auto wrong = PostJson(client, kRevoke, {{"username", "lectora"}, {"password", "nope"}});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 403);
  EXPECT_EQ(Check(client, first).first, 200) << "a wrong password revokes nothing";

  auto revoked = PostJson(client, kRevoke, kReader);
  ASSERT_TRUE(revoked);
  ASSERT_EQ(revoked->status, 200) << revoked->body;
  // Both tokens were issued before the revocation, so both must end, not only the latest one.
  for (const std::string& old : {first, second}) {
    EXPECT_EQ(Check(client, old), std::make_pair(403, std::string("jwt_auth_invalid_token")));
  }
  // Signed-in routes refuse it too, not only the check.
  auto upload = client.Post("/imageUpload", BearerHeader(first), "", "text/plain");
  ASSERT_TRUE(upload);
  // The empty text/plain body is not an upload form either, which would answer 400 to a valid
  // token. A 403 shows that the token is judged before the body.
  EXPECT_EQ(upload->status, 403);

  const std::string fresh = DemoReaderToken(client);
  EXPECT_EQ(Check(client, fresh).first, 200);
  // A revocation that worked only once per reader would pass the checks above, so the token issued
  // after the first one is revoked too.
  ASSERT_EQ(PostJson(client, kRevoke, kReader)->status, 200);
  EXPECT_EQ(Check(client, fresh).first, 403) << "a second revocation counts as well";
}

TEST(SiteSessions, TheTokenLifetimeAndClockSettingsExpireTokensWithoutWaiting) {
  SiteProcess shortLived({.settings = std::nullopt,
                          .seed = true,
                          .environment = {{"PELKO_SITE_TOKEN_LIFETIME_SECONDS", "60"}}});
  ASSERT_TRUE(shortLived.Started()) << shortLived.Log();
  auto client = shortLived.Client();
  const std::string token = DemoReaderToken(client);
  // The 5 seconds allow for the time between issuing the token and reading the clock here.
  EXPECT_NEAR(static_cast<double>(ExpiryOf(token) - Now()), 60.0, 5.0);
  EXPECT_EQ(Check(client, token).first, 200);

  // A site with the same secret (and the same reader, made at its start) whose token clock
  // runs two minutes ahead: for it the token has expired, its own are good.
  SiteProcess later({.settings = std::nullopt,
                     .seed = false,
                     .environment = {{"PELKO_SITE_CLOCK_OFFSET_SECONDS", "120"}}});
  ASSERT_TRUE(later.Started()) << later.Log();
  auto laterClient = later.Client();
  // The token expires 60 seconds after its issue, while this site's clock already reads at least
  // 120 seconds after it, so it is refused at once. The shared secret rules out the signature as
  // the cause.
  EXPECT_EQ(Check(laterClient, token), std::make_pair(403, std::string("jwt_auth_invalid_token")));
  // Issuing and checking must use the same shifted clock, or the site would misjudge the tokens it
  // has just made.
  EXPECT_EQ(Check(laterClient, DemoReaderToken(laterClient)).first, 200);

  // A shifted token clock is refused once development mode is off. The message names the setting,
  // not the environment variable that supplied it.
  const auto [status, error] = RunSiteExpectingRefusal(
      TestSettings(),
      {{"PELKO_SITE_DEVELOPMENT", "false"}, {"PELKO_SITE_CLOCK_OFFSET_SECONDS", "120"}});
  EXPECT_EQ(status, 2);
  EXPECT_NE(error.find("clock_offset_seconds"), std::string::npos) << error;
  // A lifetime that is not a number stops the start instead of falling back to a default; here the
  // message names the variable itself.
  const auto [badStatus, badError] =
      RunSiteExpectingRefusal(TestSettings(), {{"PELKO_SITE_TOKEN_LIFETIME_SECONDS", "soon"}});
  EXPECT_EQ(badStatus, 2);
  EXPECT_NE(badError.find("PELKO_SITE_TOKEN_LIFETIME_SECONDS"), std::string::npos) << badError;
}

}  // namespace
}  // namespace pelko::site::testing
