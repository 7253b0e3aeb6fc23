// The reference site refuses to start without its required settings, and takes them from
// the environment as well as from its file.
#include <gtest/gtest.h>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

// Cuts from the first match of `line` through the end of that line, so the start of a line is
// enough: "a = 1\nb = 2\n" without "b" leaves "a = 1\n". Text that is not found leaves the
// settings unchanged, so a key renamed in TestSettings() would make its case start normally and
// fail.
std::string Without(std::string settings, const std::string& line) {
  auto at = settings.find(line);
  if (at == std::string::npos) return settings;
  return settings.erase(at, settings.find('\n', at) - at + 1);
}

TEST(SiteSettings, MissingRequiredSettingsStopTheStartWithAMessageNamingThem) {
  const std::string full = TestSettings();
  struct Case {
    std::string settings;
    const char* named;
  };
  // The first five cases each drop one line from working settings, so only that line can cause the
  // refusal. The last two are whole files of their own: a secret of 5 characters, and text that is
  // not TOML.
  const Case cases[] = {
      {Without(full, "jwt_secret"), "auth.jwt_secret"},
      {Without(full, "site_token"), "auth.site_token"},
      {Without(full, "trust_token_providers"), "auth.trust_token_providers"},
      {Without(full, "mode = "), "payments.mode"},
      {Without(full, "password = "), "demo_reader"},
      {"[auth]\njwt_secret = \"short\"\n", "at least 32"},
      {"this is = not [toml", "cannot read settings"},
  };
  for (const auto& c : cases) {
    auto [status, log] = RunSiteExpectingRefusal(c.settings);
    // Status 2 is the site's own refusal; -1 would mean that it began to listen.
    EXPECT_EQ(status, 2) << c.named << "\n" << log;
    EXPECT_NE(log.find(c.named), std::string::npos) << log;
    EXPECT_EQ(log.find(kTestSiteToken), std::string::npos) << "secrets are not echoed";
  }
}

TEST(SiteSettings, TheEnvironmentSuppliesAndOverridesSettings) {
  // Both secrets are gone from the file, so the environment has to supply them. The trust setting
  // stays in the file as true, so the false below has to override it. The secret's 40 characters
  // meet the minimum of 32.
  SiteOptions options{Without(Without(TestSettings(), "jwt_secret"), "site_token"),
                      false,
                      {{"PELKO_SITE_JWT_SECRET", std::string(40, 'e')},
                       {"PELKO_SITE_TOKEN", "token-from-env"},
                       {"PELKO_SITE_TRUST_TOKEN_PROVIDERS", "false"}}};
  SiteProcess site(options);
  ASSERT_TRUE(site.Started()) << site.Log();
  auto client = site.Client();
  auto created = PostJson(client, "/wp-json/wp/v2/users",
                          {{"username", "env"}, {"email", "env@example.com"}, {"password", "p"}},
                          {{"Authorization", "Bearer token-from-env"}});
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 201) << created->body;
  auto signedIn =
      PostJson(client, "/wp-json/jwt-auth/v1/token", {{"username", "env"}, {"password", "p"}});
  ASSERT_TRUE(signedIn);
  auto token = std::string(ParseJson(signedIn->body).at("token").as_string());
  // Checks that the site signs with the secret from the environment, not merely that it started
  // with it.
  EXPECT_TRUE(VerifiedJwtUserId(token, std::string(40, 'e')));
  auto provider = PostJson(client, "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider",
                           {{"email", "a@example.com"}, {"useGoogleAuth", 1}});
  EXPECT_EQ(provider->status, 403) << "the environment turned trust off";
}

}  // namespace
}  // namespace pelko::site::testing
