/*
 * Builds endpoint addresses and the sign-up header from settings. Required rejects a missing
 * value, BaseUrl trims what it returns, and the public functions append their paths. An error from
 * either helper is passed up unchanged, so callers get either a built string or a message naming
 * the key.
 */
#include "services/wordpress_site.h"

#include "services/service_manager.h"

namespace pelko::WordpressSite {

namespace {
// An empty value counts as missing; `use` only fills the error text.
Result<std::string> Required(const Settings& settings, std::string_view key, std::string_view use) {
  std::optional<std::string> value = settings.GetString(key);
  if (!value || value->empty()) {
    return Fail("the setting " + std::string(key) + " is not set (needed for " + std::string(use) +
                ")");
  }
  return *std::move(value);
}

Result<std::string> BaseUrl(const Settings& settings, std::string_view key, std::string_view use) {
  Result<std::string> base = Required(settings, key, use);
  if (!base) return base;
  std::string url = *std::move(base);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}
}  // namespace

Result<std::string> SiteUrl(std::string_view path, const Settings& settings) {
  Result<std::string> base = BaseUrl(settings, kSiteBaseUrlKey, path);
  if (!base) return base;
  return *base + std::string(path);
}

Result<std::string> PostsUrl(std::string_view categorySlug, const Settings& settings) {
  Result<std::string> url = SiteUrl(kPostsPath, settings);
  if (!url) return url;
  // Only the slug is escaped: the path before it has slashes that must stay.
  return *url + ServiceManager::EscapeURLFunction(categorySlug);
}

Result<std::string> PaymentUrl(const Settings& settings) {
  Result<std::string> base = BaseUrl(settings, kPaymentsBaseUrlKey, kRequestPaymentPath);
  if (!base) return base;
  // The slash is added here because kRequestPaymentPath, unlike the site paths, starts without
  // one.
  return *base + "/" + std::string(kRequestPaymentPath);
}

Result<std::string> PaymentsBaseUrl(std::string_view use, const Settings& settings) {
  return BaseUrl(settings, kPaymentsBaseUrlKey, use);
}

Result<std::string> SignUpAuthorization(const Settings& settings) {
  Result<std::string> token = Required(settings, kSiteTokenKey, kUsersPath);
  if (!token) return token;
  return "Bearer " + *token;
}

}  // namespace pelko::WordpressSite
