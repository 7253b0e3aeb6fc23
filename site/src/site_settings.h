#pragma once
// The site's deployment settings, read from a TOML file and from the environment (an
// environment variable wins over the file). Nothing secret is built in: the JWT secret, the
// site token that authorises user creation, the payments behaviour and whether token-provider
// sign-ins are trusted must be given, or the site refuses to start.
//
//   auto settings = LoadSiteSettings("site/demo-settings.toml");
//   if (!settings) { std::cerr << settings.error().message; return 2; }
//
// Environment: PELKO_SITE_JWT_SECRET, PELKO_SITE_TOKEN, PELKO_SITE_TRUST_TOKEN_PROVIDERS
// ("true"/"false"), PELKO_SITE_PAYMENTS_MODE ("approve"/"decline"), PELKO_SITE_DEVELOPMENT
// ("true"/"false"), PELKO_SITE_TOKEN_LIFETIME_SECONDS, PELKO_SITE_CLOCK_OFFSET_SECONDS.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outcome.h"
#include "site_limits.h"

namespace pelko::site {

enum class PasswordHashCost { Interactive, Minimum };
enum class PaymentsMode { Approve, Decline };

struct DemoReader {
  std::string username;
  std::string email;
  std::string password;
  std::string firstName;
  std::string lastName;
};

// The one user the test identity providers sign in.
struct TestIdentity {
  std::string id = "100200300";
  std::string email;
  std::string givenName;
  std::string familyName;
  std::string picture;
};

// The test identity providers (identity_provider.h); a provider without a client id is off.
struct IdentitySettings {
  std::string googleClientId;  // empty: no Google provider
  std::string facebookAppId;   // empty: no Facebook provider
  TestIdentity testUser;
  std::int64_t tokenLifetimeSeconds = 3600;
};

struct SiteSettings {
  std::string jwtSecret;
  std::string siteToken;
  bool trustTokenProviders = false;
  std::int64_t tokenLifetimeSeconds = 7 * 24 * 3600;
  // How far the clock of the access tokens runs ahead of the wall clock (negative: behind),
  // for tests that need tokens expired without waiting; development sites only.
  std::int64_t clockOffsetSeconds = 0;
  PasswordHashCost passwordHashCost = PasswordHashCost::Interactive;

  PaymentsMode paymentsMode = PaymentsMode::Decline;
  std::vector<std::string> paymentCards;          // cards that get a token and pay
  std::vector<std::string> declinedPaymentCards;  // cards that get a token, then decline
  std::string editorTestToken;                    // accepted as a card token, reusable,
                                                  // in development mode only

  std::optional<DemoReader> demoReader;
  IdentitySettings identity;

  // server.development: a site for development and demos, where test shortcuts such as the
  // editor's test token are honoured.
  bool development = false;
  std::string publicUrl;   // empty: the address the site listens on
  std::string uploadsDir;  // empty: "<db file>.uploads"
  ConnectionLimits connections;
  RateLimits rates;
};

// `path` may be empty when everything comes from the environment.
[[nodiscard]] Outcome<SiteSettings> LoadSiteSettings(const std::string& path);

}  // namespace pelko::site
