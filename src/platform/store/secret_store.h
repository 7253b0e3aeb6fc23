#pragma once
// Where tokens and passwords the app must remember are kept, so they never sit in the
// clear in the preferences file. Three implementations of one small interface:
//
//   KeyringSecretStore  the desktop's Secret Service (GNOME Keyring, KWallet) via libsecret,
//                       used when a session keyring answers;
//   FileSecretStore     otherwise: one JSON file readable only by its owner (0600) in a
//                       folder only its owner may enter (0700), written atomically; the
//                       log says once that no keyring was available;
//   MemorySecretStore   the test double.
//
// Values are never logged; messages name the key and the store only.
//
//   SecretStore& secrets = SecretStore::Shared();
//   if (Status saved = secrets.Set("session.token", token); !saved) Log::Error(...);
//   Result<std::optional<std::string>> token = secrets.Get("session.token");

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

class Settings;
struct AppFolders;

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // None when the key holds nothing; an error when the store could not be read.
  [[nodiscard]] virtual Result<std::optional<std::string>> Get(std::string_view key) = 0;
  [[nodiscard]] virtual Status Set(std::string_view key, std::string_view value) = 0;
  // Deleting a missing key succeeds.
  [[nodiscard]] virtual Status Delete(std::string_view key) = 0;
  // "keyring", "file /path/secrets.json" or "memory", for diagnostics.
  [[nodiscard]] virtual std::string Describe() const = 0;

  // The store the settings ask for (secrets.backend: auto, keyring or file; default auto)
  // with the file store in folders.config/secrets.
  [[nodiscard]] static Result<std::unique_ptr<SecretStore>> Open(const Settings& settings,
                                                                 const AppFolders& folders);
  // The app's store, opened on first use from the current settings and platform (falling
  // back to the file store when the settings ask for something unavailable).
  static SecretStore& Shared();
  static void SetShared(std::unique_ptr<SecretStore> store);
};

class MemorySecretStore final : public SecretStore {
 public:
  [[nodiscard]] Result<std::optional<std::string>> Get(std::string_view key) override;
  [[nodiscard]] Status Set(std::string_view key, std::string_view value) override;
  [[nodiscard]] Status Delete(std::string_view key) override;
  [[nodiscard]] std::string Describe() const override { return "memory"; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

class FileSecretStore final : public SecretStore {
 public:
  static constexpr std::string_view kFileName = "secrets.json";
  // The folder is made (0700) on the first write; an existing one is tightened to 0700.
  explicit FileSecretStore(std::filesystem::path folder);

  [[nodiscard]] Result<std::optional<std::string>> Get(std::string_view key) override;
  [[nodiscard]] Status Set(std::string_view key, std::string_view value) override;
  [[nodiscard]] Status Delete(std::string_view key) override;
  [[nodiscard]] std::string Describe() const override { return "file " + file_.string(); }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  [[nodiscard]] Result<Values> Read(bool setAsideIfDamaged);
  [[nodiscard]] Result<Values> ReadForChange();
  [[nodiscard]] Status Write(const Values& values);
  [[nodiscard]] Status PrepareFolder();

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

// Null when no Secret Service answers on the session bus, or libsecret is not built in.
[[nodiscard]] std::unique_ptr<SecretStore> OpenKeyringSecretStore();

}  // namespace pelko
