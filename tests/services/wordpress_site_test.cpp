/*
 * Checks how WordpressSite turns settings into addresses and an authorization value, and that a
 * missing setting comes back as an error. Each test builds its own Settings through SiteSettings
 * and inspects the returned results.
 */
#include "services/wordpress_site.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

// The environment is fixed and empty, so a test depends only on the values it passes.
Settings SiteSettings(std::map<std::string, std::string> values) {
  Settings settings(Settings::FixedEnvironment({}));
  for (auto& [key, value] : values) settings.Set(key, value);
  return settings;
}

TEST(WordpressSite, AddressesAreTheBaseUrlWithoutItsTrailingSlashPlusThePath) {
  // One base ends in a slash and the other does not, yet both results join base and path with a
  // single slash.
  const Settings settings = SiteSettings({{"site.base_url", "https://libros.example/"},
                                          {"payments.base_url", "https://pagos.example"},
                                          {"site.user_token", "tok"}});
  EXPECT_EQ(WordpressSite::SiteUrl(WordpressSite::kJwtTokenPath, settings).value(),
            "https://libros.example/wp-json/jwt-auth/v1/token");
  EXPECT_EQ(WordpressSite::SiteUrl(WordpressSite::kAuthorsThumbnailsPath, settings).value(),
            "https://libros.example/wp-json/PelkoRestApi/v1/GetAuthorsThumbnails");
  // Each space becomes %20, which keeps the search text inside one path segment.
  EXPECT_EQ(WordpressSite::PostsUrl("cuentos de mar", settings).value(),
            "https://libros.example/wp-json/PelkoRestApi/v1/posts/cuentos%20de%20mar");
  EXPECT_EQ(WordpressSite::PaymentUrl(settings).value(),
            "https://pagos.example/wp-json/PelkoRestApi/v1/Books/RequestMPPayment");
  EXPECT_EQ(WordpressSite::SignUpAuthorization(settings).value(), "Bearer tok");
}

TEST(WordpressSite, MissingSettingIsAnErrorNamingTheKey) {
  // No key is set, so all three calls must fail; the checks look for the key anywhere in the
  // message and leave its wording free.
  const Settings none = SiteSettings({});
  const Result<std::string> site = WordpressSite::SiteUrl(WordpressSite::kUsersPath, none);
  ASSERT_FALSE(site);
  EXPECT_NE(site.error().find("site.base_url"), std::string::npos) << site.error();
  const Result<std::string> payment = WordpressSite::PaymentUrl(none);
  ASSERT_FALSE(payment);
  EXPECT_NE(payment.error().find("payments.base_url"), std::string::npos) << payment.error();
  const Result<std::string> token = WordpressSite::SignUpAuthorization(none);
  ASSERT_FALSE(token);
  EXPECT_NE(token.error().find("site.user_token"), std::string::npos) << token.error();
}

}  // namespace
}  // namespace pelko
