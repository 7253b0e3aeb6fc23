/*
 * Answers typed look-ups of dotted keys from TOML text, overlaid with environment variables. Parse
 * flattens nested tables into one map of typed values; the environment stays a function that Find
 * asks at each look-up, before the map. The typed getters convert what Find returns with the Read
 * helpers, and CheckType uses the same helpers to reject a badly typed known key at load. ForApp
 * joins these steps for start-up, and SetCurrent stores the Settings that Current hands out.
 * CheckType, WarnUnreadable and Dump ask IsSecret before they show a value.
 */
#include "platform/store/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/engine/ascii_text.h"
#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"

namespace pelko {

namespace {

// The same text stands for any secret, so the dump does not show even its length.
constexpr std::string_view kMask = "********";

// The pointer leads into the static list of KnownKeys and stays valid while the program runs. Null
// means the key is not listed.
const Settings::KnownKey* FindKnown(std::string_view key) {
  const auto& known = Settings::KnownKeys();
  const auto found =
      std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.key == key; });
  return found == known.end() ? nullptr : &*found;
}

// Text counts as a number or a boolean when all of it reads as one (environment variables
// are always text).
std::optional<std::int64_t> ReadInt(const Settings::Value& value) {
  // Only a true integer or text passes: a file value of 3.0 is held as a double and gives none, as
  // does a boolean.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* text = std::get_if<std::string>(&value)) {
    std::int64_t parsed = 0;
    const char* end = text->data() + text->size();
    // from_chars skips no spaces and accepts no plus sign, and `stop` marks the first character it
    // did not use. "587" is used up and gives 587; "587x" stops at the x and gives none, as does a
    // number too large for 64 bits.
    const auto [stop, error] = std::from_chars(text->data(), end, parsed);
    if (error == std::errc() && stop == end && !text->empty()) return parsed;
  }
  return std::nullopt;
}

std::optional<double> ReadDouble(const Settings::Value& value) {
  if (const auto* real = std::get_if<double>(&value)) return *real;
  // A whole number in the file counts as a number too, so 300 reads as 300.0 and nobody has to
  // write the decimal point.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return static_cast<double>(*integer);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    double parsed = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, parsed);
    if (error == std::errc() && stop == end && !text->empty()) return parsed;
  }
  return std::nullopt;
}

// Text matches in any ASCII letter case, so "Yes" is true. An integer is not a boolean: 1 without
// quotes in the file gives none, while the text "1" from an environment variable is true.
std::optional<bool> ReadBool(const Settings::Value& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string lowered = AsciiLower(*text);
    if (lowered == "true" || lowered == "1" || lowered == "yes" || lowered == "on") return true;
    if (lowered == "false" || lowered == "0" || lowered == "no" || lowered == "off") return false;
  }
  return std::nullopt;
}

// Text leaves the switch for the shared return at the end. With no default label, a compiler's
// switch warning can point at a newly added type that is not handled; ReadsAs is built the same
// way.
std::string_view TypeName(Settings::Type type) {
  switch (type) {
    case Settings::Type::Integer:
      return "an integer";
    case Settings::Type::Number:
      return "a number";
    case Settings::Type::Boolean:
      return "a boolean (true or false)";
    case Settings::Type::Text:
      break;
  }
  return "text";
}

// Uses the readers behind the typed getters, so a value accepted at load as an integer also reads
// as one in GetInt. Any value passes as text, because ToText can render each kind.
bool ReadsAs(Settings::Type type, const Settings::Value& value) {
  switch (type) {
    case Settings::Type::Integer:
      return ReadInt(value).has_value();
    case Settings::Type::Number:
      return ReadDouble(value).has_value();
    case Settings::Type::Boolean:
      return ReadBool(value).has_value();
    case Settings::Type::Text:
      break;
  }
  return true;
}

std::string ToText(const Settings::Value& value);

// `where` names the file and line or the environment variable the value came from.
Status CheckType(std::string_view key, const Settings::Value& value, const std::string& where) {
  const Settings::KnownKey* known = FindKnown(key);
  // An unlisted key has no declared type to break, so it passes here; Flatten warns about it
  // separately.
  if (!known || ReadsAs(known->type, value)) return Ok();
  // A secret's value is left out of the message. For another key it is shown: PELKO_SMTP_PORT set
  // to abc gives "settings PELKO_SMTP_PORT: smtp.port = "abc" is not an integer".
  const std::string shown = Settings::IsSecret(key) ? "" : " = \"" + ToText(value) + "\"";
  return Fail("settings " + where + ": " + std::string(key) + shown + " is not " +
              std::string(TypeName(known->type)));
}

using ValueMap = std::map<std::string, Settings::Value, std::less<>>;

// Walks the tables depth first, carrying the path in `prefix`: port = 587 under [smtp] is reached
// with the prefix "smtp." and stored as "smtp.port". A failure can leave `values` partly filled,
// which does no harm in Parse, as it then drops the whole object.
Status Flatten(const toml::table& table, const std::string& prefix, const std::string& source,
               ValueMap& values) {
  for (const auto& [name, node] : table) {
    const std::string key = prefix + std::string(name.str());
    Settings::Value value;
    if (const toml::table* nested = node.as_table()) {
      if (Status inner = Flatten(*nested, key + ".", source, values); !inner) return inner;
      continue;  // a table is no key of its own
    } else if (const auto* text = node.as_string()) {
      value = text->get();
    } else if (const auto* integer = node.as_integer()) {
      value = integer->get();
    } else if (const auto* real = node.as_floating_point()) {
      value = real->get();
    } else if (const auto* flag = node.as_boolean()) {
      value = flag->get();
    } else {
      // Arrays and dates end up here; they are skipped with a warning and do not fail the load.
      Log::Warning("settings {}: {} is not a string, number or boolean; ignored", source, key);
      continue;
    }
    const std::string where = source + ":" + std::to_string(node.source().begin.line);
    // A wrong type for a listed key stops the load, whereas an unknown key only earns a warning
    // and is still stored, so the getters can read it.
    if (Status typed = CheckType(key, value, where); !typed) return typed;
    if (!FindKnown(key)) Log::Warning("settings {}: unknown key {}", source, key);
    values[key] = std::move(value);
  }
  return Ok();
}

std::string ToText(const Settings::Value& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        // The branch is picked at compile time for each held type. Booleans need their own, since
        // a stream would print true as 1.
        if constexpr (std::is_same_v<T, std::string>) {
          return held;
        } else if constexpr (std::is_same_v<T, bool>) {
          return held ? "true" : "false";
        } else {
          // Numbers come back in the stream's default form, not as typed in the file: 2.50 becomes
          // "2.5".
          std::ostringstream out;
          out << held;
          return out.str();
        }
      },
      value);
}

// Reached when a typed getter finds a value it cannot convert. Values given to Set and those of
// unlisted keys pass no type check beforehand, so their mismatches first show here.
void WarnUnreadable(std::string_view key, std::string_view type, const Settings::Value& value) {
  if (Settings::IsSecret(key)) {
    Log::Warning("setting {} does not read as {}", key, type);
  } else {
    Log::Warning("setting {} = \"{}\" does not read as {}", key, ToText(value), type);
  }
}

// What the app uses when a key is not set, for --show-settings. Deployment values have
// none; the code that reads a key keeps the real default, this only names it.
std::string_view DefaultText(std::string_view key) {
  // The views point at string literals, so they stay valid. PELKO_VERSION has to be a string
  // literal as well, because it is joined to its neighbours at compile time.
  static const std::map<std::string_view, std::string_view> defaults = {
      {"smtp.port", "587"},
      {"platform", "LinuxPlayer"},
      {"app.version", "the build's version (" PELKO_VERSION ")"},
      {"app.start_scene", "scenes/startup.json"},
      {"app.development", "false"},
      {"screen.width", "1080"},
      {"screen.height", "1920"},
      {"folders.persistent_data", "$XDG_DATA_HOME/pelko (~/.local/share/pelko)"},
      {"folders.data", "persistent data folder/AppData"},
      {"folders.streaming_assets", "data folder/StreamingAssets"},
      {"folders.resources", "share/pelko/resources beside the program, else the checkout's"},
      {"folders.temporary", "$XDG_CACHE_HOME/pelko (~/.cache/pelko)"},
      {"offline.cache_megabytes", "100"},
      {"session.check_seconds", "600"},
      {"session.recheck_seconds", "30"},
      {"folders.config", "$XDG_CONFIG_HOME/pelko (~/.config/pelko)"},
      {"secrets.backend", "auto"},
  };
  const auto found = defaults.find(key);
  // An empty view means there is no default to name, and Dump then leaves that part of the note
  // out.
  return found == defaults.end() ? std::string_view{} : found->second;
}

// Held while Current makes the first value and while SetCurrent replaces it, so two threads cannot
// both create one.
std::mutex currentLock;
std::optional<Settings>& CurrentSlot() {
  static std::optional<Settings> current;
  return current;
}

}  // namespace

// Reads the process environment at each call, not once at start, and copies the text because
// getenv's pointer may not outlast a later change. A variable that is set but empty gives an empty
// string, not none.
Settings::Environment Settings::ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

// The returned function owns the map, so it does not depend on the caller's variables staying
// alive, and it never looks at the process environment.
Settings::Environment Settings::FixedEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    if (auto found = variables.find(name); found != variables.end()) return found->second;
    return std::nullopt;
  };
}

// This list drives the type checks, the unknown-key warning and the rows of Dump. A new key
// belongs here, with its type if it is not plain text; without an entry it can still be read, but
// its values go unchecked, from the file and the environment alike.
const std::vector<Settings::KnownKey>& Settings::KnownKeys() {
  static const std::vector<KnownKey> keys = {
      {"site.base_url", "base address of the publisher's WordPress site"},
      {"site.user_token", "the site's token for sign-up requests"},
      {"payments.base_url", "base address of the payments server"},
      {"payments.editor_test_token", "card token a development editor pays with (no card page)"},
      {"payments.test_card.email", "payer e-mail of the test card (test buttons)"},
      {"payments.test_card.number", "the payment provider's test card number"},
      {"payments.test_card.security_code", "the test card's security code"},
      {"payments.test_card.expiration_month", "the test card's expiry month"},
      {"payments.test_card.expiration_year", "the test card's expiry year"},
      {"payments.test_card.holder_name", "the test card's holder name"},
      {"payments.test_card.doc_number", "the test card holder's document number (DNI)"},
      {"plugins.test_page_url", "page the plugins test panel opens in the web view"},
      {"smtp.host", "SMTP relay host"},
      {"smtp.port", "SMTP relay port", Type::Integer},
      {"smtp.user", "SMTP account"},
      {"smtp.password", "SMTP password"},
      {"smtp.sender", "sender address of the app's mail"},
      {"smtp.ca_file", "extra CA bundle for the relay's certificate"},
      {"smtp.test_recipient", "recipient of the mail runner's test message"},
      {"upload.url", "endpoint of the image upload"},
      {"support.mailbox", "where the contact form writes to"},
      {"accounts.test_user_email", "e-mail of the testers' account (empty: none)"},
      {"accounts.test_account_mailbox", "who is told by mail when the test account signs in"},
      {"network.ping_host", "address the reachability probe pings"},
      {"auth.google.client_id", "Google sign-in: the OAuth client id"},
      {"auth.google.client_secret", "Google sign-in: the desktop client's secret, when it has one"},
      {"auth.google.authorization_url", "Google sign-in: the authorization page"},
      {"auth.google.token_url", "Google sign-in: the token endpoint"},
      {"auth.google.keys_url", "Google sign-in: the published key set of the ID tokens"},
      {"auth.google.issuer", "Google sign-in: the ID tokens' issuer (iss)"},
      {"auth.facebook.client_id", "Facebook sign-in: the app id"},
      {"auth.facebook.client_secret", "Facebook sign-in: the app secret, when the flow needs it"},
      {"auth.facebook.authorization_url", "Facebook sign-in: the login dialog"},
      {"auth.facebook.token_url", "Facebook sign-in: the token endpoint"},
      {"auth.facebook.graph_url", "Facebook sign-in: the Graph API's base address"},
      {"auth.redirect_timeout_seconds",
       "seconds a browser sign-in waits for its answer (default 300)", Type::Number},
      {"http.ca_file", "extra CA bundle the HTTP client trusts besides the system's (tests, demo)"},
      {"http.total_timeout_seconds", "longest a whole HTTP request may take (default 120)"},
      {"links.whatsapp_base_url", "WhatsApp click-to-chat base address (https)"},
      {"store.google_play_url", "the app's page in Google Play"},
      {"store.apple_url", "the app's page in the App Store"},
      {"store.desktop_url", "the app's page for desktop players"},
      {"platform", "RuntimePlatform the app reports"},
      {"app.version", "version the app reports"},
      {"app.start_scene", "scene file the app starts with"},
      {"screen.width", "screen width in pixels", Type::Integer},
      {"screen.height", "screen height in pixels", Type::Integer},
      {"app.development", "true in development builds: honours development switches",
       Type::Boolean},
      {"folders.data", "the app's data folder"},
      {"folders.persistent_data", "persistent data folder"},
      {"folders.streaming_assets", "streaming-assets folder"},
      {"folders.resources", "built-in read-only resources"},
      {"folders.temporary", "temporary files"},
      {"offline.cache_megabytes", "size cap of the posts and pictures kept for offline reading",
       Type::Integer},
      {"session.check_seconds", "how often the site is asked whether the reader's token holds",
       Type::Number},
      {"session.recheck_seconds", "how soon the site is asked again after it did not answer",
       Type::Number},
      {"folders.config", "preferences and the secrets fallback"},
      {"secrets.backend", "auto, keyring or file"},
      {"ar.camera_source", "AR camera: auto, simulated, /dev/videoN, a video or a frame folder"},
      {"ar.targets", "folder of the AR target pages (default resources ar/targets)"},
      {"ar.intrinsics", "AR camera intrinsics fx,fy,cx,cy in pixels (default from the size)"},
      {"ar.tracker_start_timeout", "seconds the AR section waits for its camera (default 10)"},
      {"tour.mail_folder", "where tours read mailed codes (a test mail server's folder)"},
      {"quiz.seed", "fixed seed of the quiz's question order (tours, demos); 0 or unset: random"},
  };
  return keys;
}

Settings::Settings(Environment environment) : environment_(std::move(environment)) {}

Result<Settings> Settings::Parse(std::string_view toml, std::string source,
                                 Environment environment) {
  Settings settings(std::move(environment));
  try {
    // toml++ reports a syntax error by throwing; the catch below turns it into a failure with
    // source, line and column, so callers deal with a Result alone.
    const toml::table table = toml::parse(toml, source);
    if (Status typed = Flatten(table, "", source, settings.values_); !typed) {
      return typed.failure();
    }
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    return Fail("settings " + source + ":" + std::to_string(where.line) + ":" +
                std::to_string(where.column) + ": " + std::string(error.description()));
  }
  return settings;
}

// A file that was asked for but cannot be read is a failure, not an empty set of settings. The
// size limit passed on is 1 << 20 bytes, which is 1 MiB.
Result<Settings> Settings::LoadFile(const std::filesystem::path& file, Environment environment) {
  Result<std::string> text = ReadTextFile(file, std::uintmax_t{1} << 20);
  if (!text) return Fail("settings: " + text.error());
  return Parse(*text, file.string(), std::move(environment));
}

// Environment values are not in the map, so Flatten never sees them; this applies the same type
// check to them and stops at the first bad one. An empty variable counts as set: PELKO_SMTP_PORT
// with no text fails, since "" is not an integer.
Status Settings::CheckEnvironment() const {
  // Calling an empty std::function would throw, so a Settings without an environment leaves here;
  // Find and EnvironmentVariable test for the same case.
  if (!environment_) return Ok();
  for (const KnownKey& known : KnownKeys()) {
    const std::string name = EnvironmentName(known.key);
    if (auto value = environment_(name)) {
      if (Status typed = CheckType(known.key, Value{std::move(*value)}, name); !typed) {
        return typed;
      }
    }
  }
  return Ok();
}

// A file from the command line wins over one named by PELKO_SETTINGS, and with neither the
// settings rest on the environment alone. Without a command-line file `environment` is called
// directly, so it must hold a function.
Result<Settings> Settings::ForApp(const std::optional<std::filesystem::path>& commandLineFile,
                                  Environment environment) {
  // Copies `environment` because it is still needed below; each branch that loads a file can then
  // move it, as nothing uses it afterwards.
  Result<Settings> settings = Settings(environment);
  if (commandLineFile) {
    settings = LoadFile(*commandLineFile, std::move(environment));
  } else if (auto fromEnvironment = environment("PELKO_SETTINGS");
             fromEnvironment && !fromEnvironment->empty()) {
    settings = LoadFile(*fromEnvironment, std::move(environment));
  }
  if (!settings) return settings;
  if (Status typed = settings->CheckEnvironment(); !typed) return typed.failure();
  return settings;
}

// If SetCurrent has not run yet, a default-constructed Settings is made and kept. The reference
// leads into the static slot, so a later SetCurrent changes what it shows.
const Settings& Settings::Current() {
  std::lock_guard lock(currentLock);
  auto& slot = CurrentSlot();
  if (!slot) slot.emplace();
  return *slot;
}

void Settings::SetCurrent(Settings settings) {
  std::lock_guard lock(currentLock);
  CurrentSlot() = std::move(settings);
}

// Turns "site.base_url" into PELKO_SITE_BASE_URL. Dots, hyphens and underscores all end as
// underscores, so two keys that differ only in these would share one variable.
std::string Settings::EnvironmentName(std::string_view key) {
  std::string name = "PELKO_";
  for (const char c : key) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    name +=
        c == '.' || c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// Matches the words anywhere in the key, so it hides rather too much than too little:
// "auth.google.token_url" and "auth.google.keys_url" are masked as well. A new key with a
// sensitive value must contain one of these words or be added here.
bool Settings::IsSecret(std::string_view key) {
  const std::string lowered = AsciiLower(key);
  for (const std::string_view word : {"password", "token", "secret", "key"}) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  // Card data is never shown, even a provider's test card.
  return lowered.starts_with("payments.test_card.");
}

// A variable that exists wins even when it is empty, so it can blank out a value from the file.
// What it yields is always text, which is why the Read helpers also parse strings.
std::optional<Settings::Lookup> Settings::Find(std::string_view key) const {
  if (environment_) {
    if (auto fromEnvironment = environment_(EnvironmentName(key))) {
      return Lookup{std::move(*fromEnvironment), true};
    }
  }
  if (auto found = values_.find(key); found != values_.end()) return Lookup{found->second, false};
  return std::nullopt;
}

bool Settings::Has(std::string_view key) const {
  return Find(key).has_value();
}

// Works for any held type: an unquoted port of 587 comes back as "587".
std::optional<std::string> Settings::GetString(std::string_view key) const {
  if (auto found = Find(key)) return ToText(found->value);
  return std::nullopt;
}

std::string Settings::GetString(std::string_view key, std::string fallback) const {
  // The fallback replaces only a key that is not set; an empty string that was found is returned
  // as it is.
  return GetString(key).value_or(std::move(fallback));
}

// None means either not set or not an integer, and only the second logs a warning. The overload
// with a fallback treats both alike.
std::optional<std::int64_t> Settings::GetInt(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  if (auto integer = ReadInt(found->value)) return integer;
  WarnUnreadable(key, "an integer", found->value);
  return std::nullopt;
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t fallback) const {
  return GetInt(key).value_or(fallback);
}

std::optional<double> Settings::GetDouble(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  // Accepts integers and numeric text besides doubles, so fewer values end in the warning than in
  // GetInt.
  if (auto real = ReadDouble(found->value)) return real;
  WarnUnreadable(key, "a number", found->value);
  return std::nullopt;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
  return GetDouble(key).value_or(fallback);
}

std::optional<bool> Settings::GetBool(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  if (auto flag = ReadBool(found->value)) return flag;
  WarnUnreadable(key, "a boolean", found->value);
  return std::nullopt;
}

// A value that does not read as a boolean gives `fallback`, not false, so a mistyped switch leaves
// the caller's default in force.
bool Settings::GetBool(std::string_view key, bool fallback) const {
  return GetBool(key).value_or(fallback);
}

// Stores text without a type check. Since Find asks the environment first, a variable for the same
// key still hides the value set here.
void Settings::Set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
}

// Takes the variable's exact name, without the PELKO_ prefix or a look in the map; it serves
// variables of the system such as DBUS_SESSION_BUS_ADDRESS.
std::optional<std::string> Settings::EnvironmentVariable(const std::string& name) const {
  return environment_ ? environment_(name) : std::nullopt;
}

std::string Settings::Dump() const {
  // The set merges listed keys with those actually stored, so each appears once and the dump comes
  // out in sorted order.
  std::set<std::string, std::less<>> keys;
  for (const auto& known : KnownKeys()) keys.emplace(known.key);
  for (const auto& [key, value] : values_) keys.insert(key);
  std::string dump;
  for (const std::string& key : keys) {
    std::string line = key + " = ";
    if (const auto found = Find(key)) {
      // Whether a key is set is tested before it is masked, so an unset secret still shows as
      // "(not set)".
      line += IsSecret(key) ? std::string(kMask) : "\"" + ToText(found->value) + "\"";
      if (found->fromEnvironment) line += "  [" + EnvironmentName(key) + "]";
    } else {
      line += "(not set)";
    }
    const auto known = std::find_if(KnownKeys().begin(), KnownKeys().end(),
                                    [&](const KnownKey& k) { return k.key == key; });
    std::string note = known == KnownKeys().end() ? "unknown key" : std::string(known->meaning);
    // The default is named even when the key has a value, so both can be compared on one line.
    if (const std::string_view fallback = DefaultText(key); !fallback.empty()) {
      note += "; default " + std::string(fallback);
    }
    // Pads so the notes line up at column 48, with at least two spaces before them. smtp.port =
    // "587" has 17 characters and grows to 48; a line of 60 grows to 62.
    line.resize(std::max<std::size_t>(line.size() + 2, 48), ' ');
    dump += line + "# " + note + "\n";
  }
  return dump;
}

}  // namespace pelko
