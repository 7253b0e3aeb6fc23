#pragma once
// Everything a route needs to answer: the settings, the stores and the address the site is
// reached at. Built once by SiteServer after the port is bound; routes hold a reference.
//
//   void AddAccountRoutes(httplib::Server& server, SiteContext& site);

#include <filesystem>
#include <memory>
#include <string>

#include "content_store.h"
#include "database.h"
#include "identity_provider.h"
#include "jwt_signer.h"
#include "password_hasher.h"
#include "rate_limiter.h"
#include "site_settings.h"
#include "user_store.h"

namespace pelko::site {

struct SiteContext {
  SiteSettings settings;
  Database& db;
  UserStore users;
  ContentStore content;
  PasswordHasher hasher;
  JwtSigner signer;
  std::string baseUrl;              // "http://127.0.0.1:PORT", no trailing slash
  std::filesystem::path imagesDir;  // the seed's images; empty without a seed
  std::filesystem::path uploadsDir;
  RateLimiter limiter;
  IdentityProvider identity;  // the test Google and Facebook, when configured

  // Where the seed image at `relative` is served; empty text stays empty.
  std::string SeedImageUrl(const std::string& relative) const {
    return relative.empty() ? std::string() : baseUrl + "/wp-content/uploads/" + relative;
  }
};

}  // namespace pelko::site
