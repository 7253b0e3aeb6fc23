/*
 * Turns an optional TOML file and the environment into one SiteSettings. The file is parsed into a
 * table, and a fixed series of section readers each copy their part into the same struct. Where a
 * setting has an environment variable, that is looked at first, then the file, then a default or
 * an error. The first error ends the load, so the caller gets complete settings or none. The rule
 * joining the clock offset to development mode spans two sections, so it is checked after the
 * readers are done.
 */
#include "site_settings.h"

#include <toml++/toml.h>

#include <charconv>
#include <cstdlib>
#include <sstream>

namespace pelko::site {

namespace {

// The 2 is not an HTTP status; it matches the exit code in the header's usage example.
SiteError SettingsError(std::string message) {
  return {2, "settings", std::move(message)};
}

// A variable set to the empty string counts as unset, so the file's value still applies. The text
// is copied because a later change to the environment may overwrite what getenv points to.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// The match is exact and case-sensitive: "TRUE" or "on" gives nothing, which the callers report as
// an error instead of taking it for false.
std::optional<bool> ParseBool(const std::string& text) {
  if (text == "true" || text == "1" || text == "yes") return true;
  if (text == "false" || text == "0" || text == "no") return false;
  return std::nullopt;
}

// A whole number of seconds, optionally negative; nothing for any other text.
std::optional<std::int64_t> ParseSeconds(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, failed] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "60s" parses as 60 but leaves
  // the position before the end and is refused. Empty or overflowing text sets the error code.
  if (failed != std::errc() || at != end) return std::nullopt;
  return value;
}

// A missing key or a value that is not an array gives an empty list. Items that are not strings
// are skipped, so ["a", 5, "b"] yields "a" and "b".
std::vector<std::string> StringList(const toml::node_view<const toml::node>& node) {
  std::vector<std::string> out;
  if (const auto* array = node.as_array()) {
    for (const auto& item : *array) {
      if (auto text = item.value<std::string>()) out.push_back(*text);
    }
  }
  return out;
}

Outcome<Done> ReadAuth(const toml::table& file, SiteSettings& s) {
  auto auth = file["auth"];
  s.jwtSecret = Env("PELKO_SITE_JWT_SECRET").value_or(auth["jwt_secret"].value_or(std::string()));
  if (s.jwtSecret.empty())
    return SettingsError("auth.jwt_secret (or PELKO_SITE_JWT_SECRET) is required");
  // The length is checked on the value that won, so a short secret in the environment is refused
  // even when the file holds a long one. The count is in bytes: 31 fails, 32 passes.
  if (s.jwtSecret.size() < 32)
    return SettingsError("auth.jwt_secret must be at least 32 characters long");

  s.siteToken = Env("PELKO_SITE_TOKEN").value_or(auth["site_token"].value_or(std::string()));
  if (s.siteToken.empty())
    return SettingsError("auth.site_token (or PELKO_SITE_TOKEN) is required");

  // Kept optional so that "not given" stays distinct from false; the deployment has to state its
  // choice.
  std::optional<bool> trust = auth["trust_token_providers"].value<bool>();
  if (auto env = Env("PELKO_SITE_TRUST_TOKEN_PROVIDERS")) {
    // A set but unreadable variable stops the load; it does not fall back to the file's value.
    trust = ParseBool(*env);
    if (!trust) return SettingsError("PELKO_SITE_TRUST_TOKEN_PROVIDERS must be true or false");
  }
  if (!trust)
    return SettingsError(
        "auth.trust_token_providers (or PELKO_SITE_TRUST_TOKEN_PROVIDERS) is required");
  s.trustTokenProviders = *trust;

  // The struct's own default, 604800 seconds (seven days), is passed as the fallback and stays
  // when neither source gives a lifetime.
  s.tokenLifetimeSeconds = auth["token_lifetime_seconds"].value_or(s.tokenLifetimeSeconds);
  if (auto env = Env("PELKO_SITE_TOKEN_LIFETIME_SECONDS")) {
    auto seconds = ParseSeconds(*env);
    if (!seconds) return SettingsError("PELKO_SITE_TOKEN_LIFETIME_SECONDS must be a number");
    s.tokenLifetimeSeconds = *seconds;
  }
  // Checked after both sources were read, so zero or a negative number is refused wherever it came
  // from.
  if (s.tokenLifetimeSeconds <= 0) return SettingsError("auth.token_lifetime_seconds must be > 0");
  // Either sign is accepted here. Whether a nonzero offset is allowed depends on
  // server.development, which ReadServer has not read yet.
  s.clockOffsetSeconds = auth["clock_offset_seconds"].value_or(s.clockOffsetSeconds);
  if (auto env = Env("PELKO_SITE_CLOCK_OFFSET_SECONDS")) {
    auto seconds = ParseSeconds(*env);
    if (!seconds) return SettingsError("PELKO_SITE_CLOCK_OFFSET_SECONDS must be a number");
    s.clockOffsetSeconds = *seconds;
  }

  std::string cost = auth["password_hash"].value_or(std::string("interactive"));
  if (cost == "interactive") {
    s.passwordHashCost = PasswordHashCost::Interactive;
  } else if (cost == "minimum") {
    s.passwordHashCost = PasswordHashCost::Minimum;
  } else {
    return SettingsError("auth.password_hash must be \"interactive\" or \"minimum\"");
  }
  return Done{};
}

// The mode must be named even though the struct starts as Decline. Card lists and the editor token
// are optional and end up empty when missing.
Outcome<Done> ReadPayments(const toml::table& file, SiteSettings& s) {
  auto payments = file["payments"];
  std::string mode =
      Env("PELKO_SITE_PAYMENTS_MODE").value_or(payments["mode"].value_or(std::string()));
  if (mode == "approve") {
    s.paymentsMode = PaymentsMode::Approve;
  } else if (mode == "decline") {
    s.paymentsMode = PaymentsMode::Decline;
  } else if (mode.empty()) {
    // Kept apart from the case below so that a missing mode and a misspelt one give different
    // messages.
    return SettingsError("payments.mode (or PELKO_SITE_PAYMENTS_MODE) is required");
  } else {
    return SettingsError("payments.mode must be \"approve\" or \"decline\"");
  }
  s.paymentCards = StringList(payments["cards"]);
  s.declinedPaymentCards = StringList(payments["declined_cards"]);
  s.editorTestToken = payments["editor_test_token"].value_or(std::string());
  return Done{};
}

Outcome<Done> ReadDemoReader(const toml::table& file, SiteSettings& s) {
  // The whole section is optional: without the table, s.demoReader stays empty and nothing is
  // required.
  const auto* reader = file["demo_reader"].as_table();
  if (!reader) return Done{};
  // Filled locally and moved into the settings only after the required fields were checked. First
  // and last name may stay blank.
  DemoReader r;
  r.username = (*reader)["username"].value_or(std::string());
  r.email = (*reader)["email"].value_or(std::string());
  r.password = (*reader)["password"].value_or(std::string());
  r.firstName = (*reader)["first_name"].value_or(std::string());
  r.lastName = (*reader)["last_name"].value_or(std::string());
  if (r.username.empty() || r.email.empty() || r.password.empty())
    return SettingsError("demo_reader needs username, email and password");
  s.demoReader = std::move(r);
  return Done{};
}

Outcome<Done> ReadIdentity(const toml::table& file, SiteSettings& s) {
  auto identity = file["identity"];
  IdentitySettings& i = s.identity;
  i.googleClientId = identity["google_client_id"].value_or(std::string());
  i.facebookAppId = identity["facebook_app_id"].value_or(std::string());
  i.tokenLifetimeSeconds = identity["token_lifetime_seconds"].value_or(i.tokenLifetimeSeconds);
  if (i.tokenLifetimeSeconds <= 0)
    return SettingsError("identity.token_lifetime_seconds must be > 0");
  auto user = identity["test_user"];
  i.testUser.id = user["id"].value_or(i.testUser.id);
  i.testUser.email = user["email"].value_or(std::string());
  i.testUser.givenName = user["first_name"].value_or(std::string());
  i.testUser.familyName = user["last_name"].value_or(std::string());
  i.testUser.picture = user["picture"].value_or(std::string());
  // The address is needed as soon as one provider has an id. With both ids empty the whole
  // identity section can be left out.
  if ((!i.googleClientId.empty() || !i.facebookAppId.empty()) && i.testUser.email.empty())
    return SettingsError("identity.test_user.email is required when a test provider is on");
  return Done{};
}

// A whole number in min..max, or the default when the key is missing.
template <typename T>
Outcome<Done> ReadNumber(const toml::node_view<const toml::node>& table, const char* section,
                         const char* key, std::int64_t min, std::int64_t max, T& out) {
  auto node = table[key];
  // `out` is left untouched, so whatever the caller put there beforehand is the default.
  if (!node) return Done{};
  auto value = node.value<std::int64_t>();
  if (!value || *value < min || *value > max)
    return SettingsError(std::string(section) + "." + key + " must be a whole number in " +
                         std::to_string(min) + ".." + std::to_string(max));
  // The range was checked above, so the caller must choose a `max` that T can hold. Types that are
  // not plain numbers are constructed explicitly from the value.
  if constexpr (std::is_arithmetic_v<T>) {
    out = static_cast<T>(*value);
  } else {
    out = T(*value);
  }
  return Done{};
}

Outcome<Done> ReadServer(const toml::table& file, SiteSettings& s) {
  auto server = file["server"];
  std::optional<bool> development = server["development"].value<bool>();
  if (auto env = Env("PELKO_SITE_DEVELOPMENT")) {
    development = ParseBool(*env);
    if (!development) return SettingsError("PELKO_SITE_DEVELOPMENT must be true or false");
  }
  // Unlike the trust setting, a missing development flag is no error and means off.
  s.development = development.value_or(false);
  s.publicUrl = server["public_url"].value_or(std::string());
  while (!s.publicUrl.empty() && s.publicUrl.back() == '/') s.publicUrl.pop_back();
  s.uploadsDir = server["uploads_dir"].value_or(std::string());
  auto& c = s.connections;
  // The stored timeouts count in thousandths of a second while the file uses whole seconds, so the
  // defaults are scaled down first: 10000 becomes 10. A missing key then leaves that number for
  // the conversion back below.
  std::int64_t headerSeconds = c.headerTimeout.count() / 1000;
  std::int64_t requestSeconds = c.requestTimeout.count() / 1000;
  // The braced list runs all four reads, left to right, before the loop looks at the first result.
  // Of several bad values, the first listed is reported.
  for (auto read :
       {ReadNumber(server, "server", "threads", 1, 256, c.workers),
        ReadNumber(server, "server", "connections_per_address", 1, 100000, c.connectionsPerAddress),
        ReadNumber(server, "server", "header_timeout_seconds", 1, 3600, headerSeconds),
        ReadNumber(server, "server", "request_timeout_seconds", 1, 3600, requestSeconds)}) {
    if (!read) return read;
  }
  c.headerTimeout = std::chrono::seconds(headerSeconds);
  c.requestTimeout = std::chrono::seconds(requestSeconds);
  return Done{};
}

// Works like ReadServer, but 0 is a valid value for each limit here. The delays go up to 86400
// seconds, one day.
Outcome<Done> ReadLimits(const toml::table& file, SiteSettings& s) {
  auto limits = file["limits"];
  auto& r = s.rates;
  constexpr std::int64_t kMany = 1'000'000;
  for (auto read :
       {ReadNumber(limits, "limits", "sign_ups_per_minute", 0, kMany, r.signUpsPerMinute),
        ReadNumber(limits, "limits", "sign_ins_per_minute", 0, kMany, r.signInsPerMinute),
        ReadNumber(limits, "limits", "provider_sign_ins_per_minute", 0, kMany,
                   r.providerSignInsPerMinute),
        ReadNumber(limits, "limits", "free_failed_sign_ins", 0, kMany, r.freeFailedSignIns),
        ReadNumber(limits, "limits", "first_sign_in_delay_seconds", 0, 86400, r.firstSignInDelay),
        ReadNumber(limits, "limits", "longest_sign_in_delay_seconds", 0, 86400,
                   r.longestSignInDelay)}) {
    if (!read) return read;
  }
  return Done{};
}

}  // namespace

Outcome<SiteSettings> LoadSiteSettings(const std::string& path) {
  toml::table file;
  // With an empty path the table stays empty, so lookups find nothing and the readers use the
  // environment and the defaults.
  if (!path.empty()) {
    // The system library is built with exceptions on, so a bad file arrives as one.
    try {
      file = toml::parse_file(path);
    } catch (const toml::parse_error& error) {
      std::ostringstream message;
      message << "cannot read settings " << path << ": " << error.description() << " ("
              << error.source().begin << ")";
      return SettingsError(message.str());
    }
  }
  SiteSettings s;
  // The readers write separate fields, so their order matters only for which error is reported
  // first.
  for (auto* read :
       {&ReadAuth, &ReadPayments, &ReadDemoReader, &ReadIdentity, &ReadServer, &ReadLimits}) {
    auto ok = read(file, s);
    if (!ok) {
      SiteError error = ok.error();
      // Puts the file in front of the message, as in "site.toml: auth.token_lifetime_seconds must
      // be > 0".
      if (!path.empty()) error.message = path + ": " + error.message;
      return error;
    }
  }
  // A clock that is not the real one is for tests and demos only.
  if (s.clockOffsetSeconds != 0 && !s.development)
    return SettingsError("auth.clock_offset_seconds is allowed only with server.development");
  return s;
}

}  // namespace pelko::site
