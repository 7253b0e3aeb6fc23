#pragma once
// The preferences store: strings, integers and floats by key, kept across runs in one
// JSON file (preferences.json) in the config folder ($XDG_CONFIG_HOME/pelko by default,
// setting folders.config). A key holds one type at a time; reading it as another type
// gives the default, as does a missing key.
//
// When it writes: every Set, Delete and DeleteAll writes the file at once, atomically
// (see atomic_file.h). The store is small and changes rarely (the saved session, a few
// switches), and the app must not lose a sign-in to a crash between a Set and an exit.
// A write that fails is logged and stays pending: the next change, Save() or the
// destructor tries again. Save() therefore only matters after a failure.
//
// Loading never fails the app: a missing file is an empty store; a damaged one is
// reported, set aside as preferences.json.damaged-<time> and the store starts empty;
// temporaries left by a crash mid-write are ignored and cleared. The file is readable by
// its owner only, since it carries the saved session.
//
//   Preferences& prefs = Preferences::Shared();
//   prefs.SetString("PersistentAuthData", json);
//   std::string saved = prefs.GetString("PersistentAuthData", "Empty");

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/result.h"

namespace pelko {

class Preferences {
 public:
  static constexpr std::string_view kFileName = "preferences.json";

  // Loads `folder`/preferences.json at once; the folder is made on the first write.
  explicit Preferences(std::filesystem::path folder);
  ~Preferences();  // writes a pending change
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // The app's store, in PlatformInfo::Current().folders.config; made on first use and
  // written at exit. UseSharedFolder (start-up, tests) replaces it with one in `folder`.
  static Preferences& Shared();
  static void UseSharedFolder(std::filesystem::path folder);

  void SetString(std::string_view key, std::string value);
  [[nodiscard]] std::string GetString(std::string_view key, std::string fallback = {}) const;
  void SetInt(std::string_view key, int value);
  [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
  void SetFloat(std::string_view key, float value);
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes a change that an earlier write could not; success when nothing is pending.
  [[nodiscard]] Status Save();

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] bool HasPendingWrite() const { return pending_; }

 private:
  using Value = std::variant<std::string, int, float>;
  void Load();
  void Changed();
  [[nodiscard]] Status Write();
  template <typename T>
  [[nodiscard]] T Get(std::string_view key, T fallback) const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool pending_ = false;
  bool reportedFailure_ = false;  // one log line per run of failures, not per Set
};

}  // namespace pelko
