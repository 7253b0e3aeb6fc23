#pragma once
// Deployment settings: the values that differ between a developer's machine, the demo and
// a real deployment. They come from a TOML file plus environment variables; the
// environment wins. Nothing has a built-in value: code asks with a default or treats a
// missing key as "not configured". Keys are dotted ("smtp.host" is `host` in table
// `[smtp]`); the variable for a key is PELKO_ + the key in capitals with '.' as '_'
// (PELKO_SITE_BASE_URL overrides site.base_url). The file comes from `--settings FILE`
// on the command line, else from PELKO_SETTINGS; with neither, only the environment counts.
//
// Secrets (any key whose name holds "password", "token", "secret" or "key", and the test
// card's payments.test_card.*) are never logged or shown: Dump() masks them, and warnings
// about them name the key, not the value.
//
// Known keys (add yours here; a key the file sets that is not listed draws a warning). A known
// key that is a number or a boolean and is given a value that does not read as one fails the
// load, naming the key and the file's line (or the variable):
//
//   key                       | meaning
//   --------------------------+-----------------------------------------------------------
//   site.base_url             | base address of the publisher's WordPress site
//   site.user_token           | the site's token for sign-up requests (secret)
//   payments.base_url         | base address of the payments server
//   payments.editor_test_token | card token a development editor pays with (secret)
//   payments.test_card.*      | the provider's test card for test buttons: email, number,
//                             | security_code, expiration_month, expiration_year,
//                             | holder_name, doc_number
//   plugins.test_page_url     | page the plugins test panel opens in the web view
//   smtp.host                 | SMTP relay host
//   smtp.port                 | SMTP relay port (587: STARTTLS)
//   smtp.user                 | SMTP account
//   smtp.password             | SMTP password (secret)
//   smtp.sender               | sender address of the app's mail
//   smtp.ca_file              | extra CA bundle for the relay's certificate (tests, demo)
//   smtp.test_recipient       | recipient of the mail runner's test message
//   upload.url                | endpoint of the image upload (multipart field "image")
//   support.mailbox           | where the contact form writes to
//   accounts.test_user_email  | e-mail of the testers' account (empty: no test account)
//   accounts.test_account_mailbox | who is told by mail when the test account signs in
//   network.ping_host         | address the reachability probe pings
//   auth.google.*             | Google sign-in: client_id, client_secret, authorization_url,
//                             | token_url, keys_url, issuer
//   auth.facebook.*           | Facebook sign-in: client_id, client_secret, authorization_url,
//                             | token_url, graph_url
//   auth.redirect_timeout_seconds | how long a browser sign-in waits (default 300)
//   http.ca_file              | extra CA bundle the HTTP client trusts (tests, demo)
//   http.total_timeout_seconds | longest a whole HTTP request may take (default 120)
//   links.whatsapp_base_url   | WhatsApp click-to-chat base address (https)
//   store.google_play_url     | the app's page in Google Play
//   store.apple_url           | the app's page in the App Store
//   store.desktop_url         | the app's page for desktop players
//   platform                  | RuntimePlatform the app reports (LinuxPlayer, Android, ...)
//   app.version               | version the app reports (default: the build's version)
//   app.start_scene           | scene file the app starts with (default scenes/startup.json)
//   screen.width, .height     | the phone screen in pixels (default 1080 × 1920)
//   folders.data              | the app's data folder
//   folders.persistent_data   | persistent data folder (default XDG data home/pelko)
//   folders.streaming_assets  | streaming-assets folder (default data folder/StreamingAssets)
//   folders.resources         | built-in read-only resources (default share/pelko/resources
//                             | beside the program, else the checkout's resources/)
//   folders.temporary         | temporary files (default XDG cache home/pelko)
//   folders.config            | preferences and the secrets fallback (XDG config home/pelko)
//   offline.cache_megabytes   | cap of what is kept for offline reading (default 100), in
//                             | folders.temporary/offline
//   session.check_seconds     | how often the site is asked whether the reader's token still
//                             | holds (default 600)
//   session.recheck_seconds   | how soon it is asked again after it did not answer (default 30)
//   secrets.backend           | auto (keyring when one answers, else file), keyring, file
//   ar.camera_source          | AR camera: auto (default), simulated, /dev/videoN, video, frames
//   ar.targets                | folder of the AR target pages (default resources ar/targets)
//   ar.intrinsics             | AR camera intrinsics "fx,fy,cx,cy" (default from the frame size)
//   ar.tracker_start_timeout  | seconds the AR section waits for its camera (default 10)
//   tour.mail_folder          | folder of .eml files where tours read mailed codes (demo, tests)
//   quiz.seed                 | fixed seed of the quiz's question order (tours); unset: random
//
//   Result<Settings> settings = Settings::ForApp(commandLineFile);
//   if (!settings) { std::fprintf(stderr, "%s\n", settings.error().c_str()); return 2; }
//   Settings::SetCurrent(std::move(*settings));
//   std::string host = Settings::Current().GetString("smtp.host", "");

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

class Settings {
 public:
  // Reads one environment variable; tests pass a map instead of the process environment.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;
  static Environment ProcessEnvironment();
  static Environment FixedEnvironment(std::map<std::string, std::string> variables);

  // What a known key's value must read as; a file or variable that gives it something else
  // is refused when the settings load, so a typo cannot fall back to a default unnoticed.
  enum class Type { Text, Integer, Number, Boolean };
  struct KnownKey {
    std::string_view key;
    std::string_view meaning;
    Type type = Type::Text;
  };
  static const std::vector<KnownKey>& KnownKeys();

  explicit Settings(Environment environment = ProcessEnvironment());

  [[nodiscard]] static Result<Settings> LoadFile(const std::filesystem::path& file,
                                                 Environment environment = ProcessEnvironment());
  // `source` names the text in messages (usually the file's path).
  [[nodiscard]] static Result<Settings> Parse(std::string_view toml, std::string source,
                                              Environment environment = ProcessEnvironment());
  // The app's settings: the file given on the command line, else PELKO_SETTINGS, else none.
  // Fails, like a file's, when a variable gives a known key a value of the wrong type.
  [[nodiscard]] static Result<Settings> ForApp(
      const std::optional<std::filesystem::path>& commandLineFile,
      Environment environment = ProcessEnvironment());

  // The process-wide settings; until SetCurrent, the environment alone.
  static const Settings& Current();
  static void SetCurrent(Settings settings);

  [[nodiscard]] bool Has(std::string_view key) const;
  [[nodiscard]] std::optional<std::string> GetString(std::string_view key) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string fallback) const;
  // A value that does not read as the asked type counts as missing (with a warning).
  [[nodiscard]] std::optional<std::int64_t> GetInt(std::string_view key) const;
  [[nodiscard]] std::int64_t GetInt(std::string_view key, std::int64_t fallback) const;
  [[nodiscard]] std::optional<double> GetDouble(std::string_view key) const;
  [[nodiscard]] double GetDouble(std::string_view key, double fallback) const;
  [[nodiscard]] std::optional<bool> GetBool(std::string_view key) const;
  [[nodiscard]] bool GetBool(std::string_view key, bool fallback) const;

  // Sets a value as if the file held it (command-line overrides, tests).
  void Set(std::string key, std::string value);

  // A raw environment variable through the same environment (XDG folders, HOME).
  [[nodiscard]] std::optional<std::string> EnvironmentVariable(const std::string& name) const;

  [[nodiscard]] static std::string EnvironmentName(std::string_view key);
  [[nodiscard]] static bool IsSecret(std::string_view key);
  // One "key = value  # meaning; default ..." line per known or set key, secrets shown as
  // "********", missing ones as "(not set)", values from the environment with the
  // variable's name. What `pelko --show-settings` prints.
  [[nodiscard]] std::string Dump() const;

  using Value = std::variant<std::string, std::int64_t, double, bool>;

 private:
  struct Lookup {
    Value value;
    bool fromEnvironment = false;
  };
  [[nodiscard]] std::optional<Lookup> Find(std::string_view key) const;
  [[nodiscard]] Status CheckEnvironment() const;

  Environment environment_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace pelko
