/*
 * Holds typed key and value pairs in memory and mirrors them to one JSON file. The constructor
 * loads the file; each setter or deletion changes the map and goes through Changed, which marks it
 * pending and saves at once. Getters read only the map. A failed save leaves the change pending,
 * so the next change, an explicit Save or the destructor tries again with the whole map.
 */
#include "platform/store/preferences.h"

#include <boost/json.hpp>
#include <memory>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"

namespace pelko {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

// 16 MiB; the shift is done in the wide type.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

std::unique_ptr<Preferences>& SharedSlot() {
  static std::unique_ptr<Preferences> shared;
  return shared;
}

// One entry of the file: {"string": "..."}, {"int": 3} or {"float": 0.5}.
std::optional<std::variant<std::string, int, float>> ReadEntry(const json::value& entry) {
  const json::object* object = entry.if_object();
  // Exactly one member is allowed, so an entry that names two types is damaged rather than
  // ambiguous.
  if (!object || object->size() != 1) return std::nullopt;
  const auto& [type, value] = *object->begin();
  if (type == "string" && value.is_string()) return std::string(value.get_string());
  if (type == "int" && value.is_int64()) {
    const std::int64_t number = value.get_int64();
    // 3000000000 parses as a 64-bit integer but does not fit an int, so it falls through to the
    // empty answer instead of wrapping.
    if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int>(number);
  }
  // Accepts any JSON number, so a hand-written {"float": 1} loads as well.
  if (type == "float" && value.is_number()) return static_cast<float>(value.to_number<double>());
  return std::nullopt;
}

}  // namespace

Preferences::Preferences(fs::path folder)
    : folder_(std::move(folder)), file_(folder_ / std::string(kFileName)) {
  Load();
}

Preferences::~Preferences() {
  // The last chance for a change whose save failed. A destructor cannot return the error, so it is
  // logged.
  if (pending_) {
    if (Status written = Write(); !written) Log::Error("preferences lost: {}", written.error());
  }
}

Preferences& Preferences::Shared() {
  auto& shared = SharedSlot();
  // The config folder is read on the first call only; a later PlatformInfo::SetCurrent does not
  // move an instance that already exists.
  if (!shared) shared = std::make_unique<Preferences>(PlatformInfo::Current().folders.config);
  return *shared;
}

void Preferences::UseSharedFolder(fs::path folder) {
  // Destroys the previous shared instance, so references taken from Shared before this call must
  // not be used again.
  SharedSlot() = std::make_unique<Preferences>(std::move(folder));
}

void Preferences::Load() {
  RemoveStaleTemporaries(file_);
  std::error_code missing;
  if (!fs::exists(file_, missing)) return;
  // A file that cannot be read (too large, not a regular file...) is damaged like one that
  // does not parse: kept aside, so the next save does not overwrite it.
  Result<std::string> text = ReadTextFile(file_, kMaxFileBytes);
  // A read failure is carried over as the parse result, so unreadable text, bad JSON and a root
  // that is not an object all meet in the one branch below.
  Result<json::value> root = text ? ParseJsonText(*text) : Result<json::value>(text.failure());
  const json::object* entries = root ? root->if_object() : nullptr;
  if (!entries) {
    const std::string why = root ? "not a JSON object" : root.error();
    Result<fs::path> aside = SetAsideDamaged(file_);
    Log::Error("preferences {} is damaged ({}); starting empty, the old file is kept as {}",
               file_.string(), why, aside ? aside->string() : "nothing: " + aside.error());
    return;
  }
  for (const auto& [key, entry] : *entries) {
    // One bad entry costs only itself. It is not in the map, so the next successful save writes
    // the file without it.
    if (auto value = ReadEntry(entry)) {
      values_.emplace(std::string(key), std::move(*value));
    } else {
      Log::Warning("preferences {}: entry \"{}\" is damaged; dropped", file_.string(),
                   std::string(key));
    }
  }
}

Status Preferences::Write() {
  json::object entries;
  for (const auto& [key, value] : values_) {
    json::object entry;
    // The variant holds one type at a time, so one of these three tests matches and the entry gets
    // the single member that ReadEntry expects.
    if (const auto* text = std::get_if<std::string>(&value)) entry["string"] = *text;
    if (const auto* integer = std::get_if<int>(&value)) entry["int"] = *integer;
    // Widening a float to double is exact, so the value survives the round trip through the file.
    if (const auto* real = std::get_if<float>(&value)) entry["float"] = static_cast<double>(*real);
    entries[key] = std::move(entry);
  }
  if (std::error_code exists; !fs::exists(folder_, exists)) {
    if (Status made = CreateFolders(folder_); !made) return made;
    // Only a folder made here is narrowed to its owner; an existing one keeps its permissions.
    fs::permissions(folder_, fs::perms::owner_all, exists);
  }
  return WriteFileAtomically(file_, json::serialize(entries), 0600);
}

void Preferences::Changed() {
  pending_ = true;
  // Logs the first failure of a streak and stays quiet until a save succeeds, so a full disk does
  // not fill the log with one line per change.
  if (Status saved = Save(); !saved && !reportedFailure_) {
    reportedFailure_ = true;
    Log::Error("preferences not saved: {}", saved.error());
  }
}

Status Preferences::Save() {
  // With nothing pending, Save succeeds without touching the file.
  if (!pending_) return {};
  Status written = Write();
  if (written) {
    pending_ = false;
    reportedFailure_ = false;
  }
  return written;
}

template <typename T>
T Preferences::Get(std::string_view key, T fallback) const {
  if (auto found = values_.find(key); found != values_.end()) {
    // The stored type must match exactly: after SetInt("volume", 3), GetFloat("volume", 0.5f)
    // gives 0.5, not 3.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
  }
  return fallback;
}

void Preferences::SetString(std::string_view key, std::string value) {
  // Replaces a value of another type too, so a key has one type at a time, the last one set.
  values_.insert_or_assign(std::string(key), std::move(value));
  Changed();
}

std::string Preferences::GetString(std::string_view key, std::string fallback) const {
  return Get<std::string>(key, std::move(fallback));
}

void Preferences::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  Changed();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  return Get<int>(key, fallback);
}

void Preferences::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), value);
  Changed();
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  return Get<float>(key, fallback);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  // An absent key changes nothing and so causes no write.
  if (auto found = values_.find(key); found != values_.end()) {
    values_.erase(found);
    Changed();
  }
}

void Preferences::DeleteAll() {
  values_.clear();
  // Saves even when the map was already empty, which leaves a file holding an empty object.
  Changed();
}

}  // namespace pelko
