// The reference site's rate limits: sign-ups and token-provider sign-ins per client address,
// and a growing delay for an account after failed sign-ins.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "site/raw_client.h"
#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

namespace json = boost::json;

// Answers -1 for anything that does not begin with an HTTP/1.1 status line, an empty answer
// included, so a failed request cannot pass for an expected status. The prefix is 9 characters
// long: "HTTP/1.1 429 ..." gives "429" at offset 9.
int StatusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : -1;
}

std::string SignUpBody(const std::string& name) {
  return json::serialize(json::object{
      {"username", name}, {"email", name + "@example.com"}, {"password", "Clave-Segura 1"}});
}

// The extra header is passed as raw text, so it must end in its own \r\n. The name goes into both
// the username and the email, so different names never clash in either.
std::string SignUpFrom(const SiteProcess& site, const std::string& source,
                       const std::string& name) {
  return RawRequest(site.Url(), source, "POST", "/wp-json/wp/v2/users", SignUpBody(name),
                    std::string("Authorization: Bearer ") + kTestSiteToken + "\r\n");
}

TEST(SiteRateLimits, SignUpsAndProviderSignInsPerAddressAnswer429InWordPressShape) {
  SiteProcess site(SiteOptions{
      TestSettingsWith("", "sign_ups_per_minute = 2\nprovider_sign_ins_per_minute = 1\n"),
      false,
      {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  EXPECT_EQ(StatusOf(SignUpFrom(site, "127.0.0.2", "uno")), 201);
  EXPECT_EQ(StatusOf(SignUpFrom(site, "127.0.0.2", "dos")), 201);
  // The third sign-up from this address is one over the limit of 2. Its name is new, so a
  // duplicate cannot be the reason for the refusal.
  const std::string refused = SignUpFrom(site, "127.0.0.2", "tres");
  ASSERT_EQ(StatusOf(refused), 429) << refused;
  EXPECT_NE(refused.find("Retry-After: "), std::string::npos) << refused;
  auto body = ParseJson(refused.substr(refused.find("\r\n\r\n") + 4));
  ASSERT_TRUE(body.is_object()) << refused;
  EXPECT_EQ(body.at("code"), "pelko_too_many_requests");
  EXPECT_EQ(body.at("data").at("status"), 429);
  // The name "tres" was refused above; that it can be made now also shows that the refused request
  // left no account behind.
  EXPECT_EQ(StatusOf(SignUpFrom(site, "127.0.0.3", "tres")), 201) << "another address is free";

  const std::string provider =
      json::serialize(json::object{{"email", "gabi@example.com"}, {"useGoogleAuth", 1}});
  const char* path = "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider";
  EXPECT_EQ(StatusOf(RawRequest(site.Url(), "127.0.0.2", "POST", path, provider)), 200);
  EXPECT_EQ(StatusOf(RawRequest(site.Url(), "127.0.0.2", "POST", path, provider)), 429);
}

TEST(SiteRateLimits, FailedSignInsDelayTheAccountLongerEachTimeWhateverNameItIsCalledBy) {
  SiteProcess site(SiteOptions{
      TestSettingsWith("", "free_failed_sign_ins = 2\nfirst_sign_in_delay_seconds = 1\n"),
      false,
      {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  auto signIn = [&](const char* name, const char* password) {
    return PostJson(client, "/wp-json/jwt-auth/v1/token",
                    {{"username", name}, {"password", password}});
  };
  EXPECT_EQ(signIn("lectora", "mal")->status, 403);
  // Signing in by email must count against the same account. Counted per name, "lectora" would
  // have only two failures after the next line, both of them free, and no delay would start.
  EXPECT_EQ(signIn("lectora@pelko.example", "mal")->status, 403);
  EXPECT_EQ(signIn("lectora", "mal")->status, 403);  // the third failure starts the delay
  auto waiting = signIn("LECTORA@pelko.example", "Lectura-2024");
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->status, 429) << "even the right password waits: " << waiting->body;
  EXPECT_EQ(waiting->get_header_value("Retry-After"), "1");

  // Outlasts the first delay of 1 second with 100 ms to spare.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the site's own clock
  // A 403 rather than a 429 shows that the password is being checked again. This fourth failure
  // starts the next delay, twice the first: 2 seconds.
  EXPECT_EQ(signIn("lectora", "mal")->status, 403);
  auto longer = signIn("lectora", "Lectura-2024");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->status, 429);
  EXPECT_EQ(longer->get_header_value("Retry-After"), "2") << "the delay doubled";

  auto unknown = signIn("nadie", "mal");
  EXPECT_EQ(unknown->status, 403) << "other accounts are not delayed";
}

}  // namespace
}  // namespace pelko::site::testing
