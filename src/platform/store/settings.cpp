#include "platform/store/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"

namespace pelko {

namespace {

constexpr std::string_view kMask = "********";

std::string Lower(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

bool IsKnown(std::string_view key) {
  const auto& known = Settings::KnownKeys();
  return std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.key == key; });
}

using ValueMap = std::map<std::string, Settings::Value, std::less<>>;

void Flatten(const toml::table& table, const std::string& prefix, const std::string& source,
             ValueMap& values) {
  for (const auto& [name, node] : table) {
    const std::string key = prefix + std::string(name.str());
    if (const toml::table* nested = node.as_table()) {
      Flatten(*nested, key + ".", source, values);
      continue;  // a table is no key of its own
    } else if (const auto* text = node.as_string()) {
      values[key] = text->get();
    } else if (const auto* integer = node.as_integer()) {
      values[key] = integer->get();
    } else if (const auto* real = node.as_floating_point()) {
      values[key] = real->get();
    } else if (const auto* flag = node.as_boolean()) {
      values[key] = flag->get();
    } else {
      Log::Warning("settings {}: {} is not a string, number or boolean; ignored", source, key);
      continue;
    }
    if (!IsKnown(key)) Log::Warning("settings {}: unknown key {}", source, key);
  }
}

std::string ToText(const Settings::Value& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return held;
        } else if constexpr (std::is_same_v<T, bool>) {
          return held ? "true" : "false";
        } else {
          std::ostringstream out;
          out << held;
          return out.str();
        }
      },
      value);
}

void WarnUnreadable(std::string_view key, std::string_view type, const Settings::Value& value) {
  if (Settings::IsSecret(key)) {
    Log::Warning("setting {} does not read as {}", key, type);
  } else {
    Log::Warning("setting {} = \"{}\" does not read as {}", key, ToText(value), type);
  }
}

std::mutex currentLock;
std::optional<Settings>& CurrentSlot() {
  static std::optional<Settings> current;
  return current;
}

}  // namespace

Settings::Environment Settings::ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
  };
}

Settings::Environment Settings::FixedEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    if (auto found = variables.find(name); found != variables.end()) return found->second;
    return std::nullopt;
  };
}

const std::vector<Settings::KnownKey>& Settings::KnownKeys() {
  static const std::vector<KnownKey> keys = {
      {"site.base_url", "base address of the publisher's WordPress site"},
      {"site.user_token", "the site's token for sign-up requests"},
      {"payments.base_url", "base address of the payments server"},
      {"smtp.host", "SMTP relay host"},
      {"smtp.port", "SMTP relay port"},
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
      {"links.whatsapp_base_url", "WhatsApp click-to-chat base address (https)"},
      {"store.google_play_url", "the app's page in Google Play"},
      {"store.apple_url", "the app's page in the App Store"},
      {"store.desktop_url", "the app's page for desktop players"},
      {"platform", "RuntimePlatform the app reports"},
      {"app.version", "version the app reports"},
      {"app.start_scene", "scene file the app starts with"},
      {"screen.width", "screen width in pixels (default 1080)"},
      {"screen.height", "screen height in pixels (default 1920)"},
      {"app.development", "true in development builds: honours development switches"},
      {"folders.data", "the app's data folder"},
      {"folders.persistent_data", "persistent data folder"},
      {"folders.streaming_assets", "streaming-assets folder"},
      {"folders.resources", "built-in read-only resources"},
      {"folders.temporary", "temporary files"},
      {"folders.config", "preferences and the secrets fallback"},
      {"secrets.backend", "auto, keyring or file"},
      {"ar.camera_source", "AR camera: auto, simulated, /dev/videoN, a video or a frame folder"},
      {"ar.targets", "folder of the AR target pages (default resources ar/targets)"},
      {"ar.intrinsics", "AR camera intrinsics fx,fy,cx,cy in pixels (default from the size)"},
      {"ar.tracker_start_timeout", "seconds the AR section waits for its camera (default 10)"},
      {"tour.mail_folder", "where tours read mailed codes (a test mail server's folder)"},
  };
  return keys;
}

Settings::Settings(Environment environment) : environment_(std::move(environment)) {}

Result<Settings> Settings::Parse(std::string_view toml, std::string source,
                                 Environment environment) {
  Settings settings(std::move(environment));
  try {
    const toml::table table = toml::parse(toml, source);
    Flatten(table, "", source, settings.values_);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    return Fail("settings " + source + ":" + std::to_string(where.line) + ":" +
                std::to_string(where.column) + ": " + std::string(error.description()));
  }
  return settings;
}

Result<Settings> Settings::LoadFile(const std::filesystem::path& file, Environment environment) {
  Result<std::string> text = ReadTextFile(file, std::uintmax_t{1} << 20);
  if (!text) return Fail("settings: " + text.error());
  return Parse(*text, file.string(), std::move(environment));
}

Result<Settings> Settings::ForApp(const std::optional<std::filesystem::path>& commandLineFile,
                                  Environment environment) {
  if (commandLineFile) return LoadFile(*commandLineFile, std::move(environment));
  if (auto fromEnvironment = environment("PELKO_SETTINGS");
      fromEnvironment && !fromEnvironment->empty()) {
    return LoadFile(*fromEnvironment, std::move(environment));
  }
  return Settings(std::move(environment));
}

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

std::string Settings::EnvironmentName(std::string_view key) {
  std::string name = "PELKO_";
  for (const char c : key) {
    name +=
        c == '.' || c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

bool Settings::IsSecret(std::string_view key) {
  const std::string lowered = Lower(key);
  for (const std::string_view word : {"password", "token", "secret", "key"}) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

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

std::optional<std::string> Settings::GetString(std::string_view key) const {
  if (auto found = Find(key)) return ToText(found->value);
  return std::nullopt;
}

std::string Settings::GetString(std::string_view key, std::string fallback) const {
  return GetString(key).value_or(std::move(fallback));
}

std::optional<std::int64_t> Settings::GetInt(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  if (const auto* integer = std::get_if<std::int64_t>(&found->value)) return *integer;
  if (const auto* text = std::get_if<std::string>(&found->value)) {
    std::int64_t parsed = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, parsed);
    if (error == std::errc() && stop == end && !text->empty()) return parsed;
  }
  WarnUnreadable(key, "an integer", found->value);
  return std::nullopt;
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t fallback) const {
  return GetInt(key).value_or(fallback);
}

std::optional<double> Settings::GetDouble(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  if (const auto* real = std::get_if<double>(&found->value)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&found->value)) {
    return static_cast<double>(*integer);
  }
  if (const auto* text = std::get_if<std::string>(&found->value)) {
    double parsed = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, parsed);
    if (error == std::errc() && stop == end && !text->empty()) return parsed;
  }
  WarnUnreadable(key, "a number", found->value);
  return std::nullopt;
}

double Settings::GetDouble(std::string_view key, double fallback) const {
  return GetDouble(key).value_or(fallback);
}

std::optional<bool> Settings::GetBool(std::string_view key) const {
  auto found = Find(key);
  if (!found) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(&found->value)) return *flag;
  if (const auto* text = std::get_if<std::string>(&found->value)) {
    const std::string lowered = Lower(*text);
    if (lowered == "true" || lowered == "1" || lowered == "yes" || lowered == "on") return true;
    if (lowered == "false" || lowered == "0" || lowered == "no" || lowered == "off") return false;
  }
  WarnUnreadable(key, "a boolean", found->value);
  return std::nullopt;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  return GetBool(key).value_or(fallback);
}

void Settings::Set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
}

std::optional<std::string> Settings::EnvironmentVariable(const std::string& name) const {
  return environment_ ? environment_(name) : std::nullopt;
}

std::string Settings::Dump() const {
  std::set<std::string, std::less<>> keys;
  for (const auto& known : KnownKeys()) keys.emplace(known.key);
  for (const auto& [key, value] : values_) keys.insert(key);
  std::string dump;
  for (const std::string& key : keys) {
    dump += key + " = ";
    const auto found = Find(key);
    if (!found) {
      dump += "(not set)\n";
      continue;
    }
    dump += IsSecret(key) ? std::string(kMask) : "\"" + ToText(found->value) + "\"";
    dump += found->fromEnvironment ? "  [" + EnvironmentName(key) + "]\n" : "\n";
  }
  return dump;
}

}  // namespace pelko
