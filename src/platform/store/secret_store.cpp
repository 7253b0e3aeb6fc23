/*
 * Keeps named secrets as text, in a map in memory or in one JSON file, and decides which kind of
 * store the app gets. The file store holds no copy of the secrets between calls: Get reads the
 * whole file, while Set and Delete go through ReadForChange, edit the resulting map and hand it
 * whole to Write. Open picks between keyring and file from the settings. Shared does this on first
 * use and keeps the result in a slot, which SetShared can replace.
 */
#include "platform/store/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <cerrno>
#include <cstring>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/store/unique_fd.h"

namespace pelko {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

// A function-local static is built on the first call, so the slot is ready whatever order other
// static objects start in. Shared and SetShared both work on this one pointer.
std::unique_ptr<SecretStore>& SharedSlot() {
  static std::unique_ptr<SecretStore> shared;
  return shared;
}

// Takes the errno value as an argument, so it is copied before the string building here can change
// errno.
std::string Explain(std::string_view what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// What stands at the secrets file's path.
struct PrivateFile {
  // Missing is the default, so a plain PrivateFile{} means an empty store rather than an error.
  enum class Kind { Missing, Text, NotAFile } kind = Kind::Missing;
  std::string text;
};

// Reads the file only if it is a regular file of ours (never through a symlink), and
// tightens its mode if someone loosened it. A FIFO or device in its place is reported, never
// waited on (O_NONBLOCK), so that it can be set aside like a damaged file.
Result<PrivateFile> ReadPrivateFile(const fs::path& file) {
  // With O_NOFOLLOW a symlink at this path makes open fail, which is reported as an error and not
  // as Missing. The checks below use the descriptor, so they concern the same file that is then
  // read, even if the path is renamed meanwhile.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  // Only ENOENT counts as an empty store. If a permission error did too, the next Set would write
  // a new file over secrets it had not read.
  if (!fd && errno == ENOENT) return PrivateFile{};
  if (!fd) return Fail(Explain("cannot open", file, errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(Explain("cannot stat", file, errno));
  if (info.st_uid != ::geteuid()) return Fail("refusing " + file.string() + ": not this user's");
  // A directory also opens with O_RDONLY, so it ends here along with FIFOs and devices.
  if (!S_ISREG(info.st_mode)) return PrivateFile{PrivateFile::Kind::NotAFile, {}};
  // 077 covers the group and other bits: 0644 & 077 is 044, so the mode is tightened, while 0600 &
  // 077 is 0 and is left alone.
  if ((info.st_mode & 077) != 0) {
    Log::Warning("secrets file {} was readable by others; made owner-only", file.string());
    if (::fchmod(fd.get(), 0600) != 0) return Fail(Explain("cannot protect", file, errno));
  }
  Result<std::string> text = ReadTextFrom(fd.get(), file, kMaxFileBytes);
  if (!text) return text.failure();
  return PrivateFile{PrivateFile::Kind::Text, std::move(*text)};
}

}  // namespace

// --- memory ---

Result<std::optional<std::string>> MemorySecretStore::Get(std::string_view key) {
  if (auto found = values_.find(key); found != values_.end()) {
    return std::optional<std::string>(found->second);
  }
  // A missing key is a success that holds no value, so callers can tell it from a failed read.
  return std::optional<std::string>();
}

Status MemorySecretStore::Set(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  return {};
}

Status MemorySecretStore::Delete(std::string_view key) {
  if (auto found = values_.find(key); found != values_.end()) values_.erase(found);
  return {};
}

// --- file ---

FileSecretStore::FileSecretStore(fs::path folder)
    : folder_(std::move(folder)), file_(folder_ / std::string(kFileName)) {}

Status FileSecretStore::PrepareFolder() {
  if (folder_.has_parent_path()) {
    if (Status parent = CreateFolders(folder_.parent_path()); !parent) return parent;
  }
  // An entry that already exists is accepted for now; the lstat below decides whether it will do.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    return Fail(Explain("cannot create", folder_, errno));
  }
  // lstat does not follow links, so a symlink to a folder fails the S_ISDIR test and is refused.
  struct stat info {};
  if (::lstat(folder_.c_str(), &info) != 0) return Fail(Explain("cannot stat", folder_, errno));
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    return Fail("refusing " + folder_.string() + ": not a folder of this user");
  }
  if ((info.st_mode & 077) != 0 && ::chmod(folder_.c_str(), 0700) != 0) {
    return Fail(Explain("cannot protect", folder_, errno));
  }
  return {};
}

// The flag separates readers from writers: Get passes false and leaves a damaged file where it is,
// while a change passes true and may move it away.
Result<FileSecretStore::Values> FileSecretStore::Read(bool setAsideIfDamaged) {
  Result<PrivateFile> read = ReadPrivateFile(file_);
  if (!read) return read.failure();
  Values values;
  if (read->kind == PrivateFile::Kind::Missing) return values;
  // Anything but a regular file becomes a failure here and so shares the path of invalid JSON.
  // Valid JSON that is no object, such as [1], also leaves `object` null.
  Result<json::value> root =
      read->kind == PrivateFile::Kind::Text ? ParseJsonText(read->text) : Fail("not a file");
  const json::object* object = root ? root->if_object() : nullptr;
  if (!object) {
    const std::string damaged = "secrets file " + file_.string() + " is damaged";
    if (!setAsideIfDamaged) return Fail(damaged);
    // A damaged file would block every later save; keep it (still owner-only), start over.
    Result<fs::path> aside = SetAsideDamaged(file_);
    // If the file cannot be moved, the change stops here and nothing is written over it.
    if (!aside) return aside.failure();
    Log::Error("{}; kept as {}, starting with no secrets", damaged, aside->string());
    return values;
  }
  // Members that are not strings stay out of the map, and since Write rebuilds the file from the
  // map, the next change drops them.
  for (const auto& [key, value] : *object) {
    if (value.is_string()) values.emplace(std::string(key), std::string(value.get_string()));
  }
  return values;
}

Result<FileSecretStore::Values> FileSecretStore::ReadForChange() {
  if (Status ready = PrepareFolder(); !ready) return ready.failure();
  return Read(true);
}

// `values` must be the complete contents, not just the changed keys, because the file is replaced
// as a whole.
Status FileSecretStore::Write(const Values& values) {
  json::object object;
  for (const auto& [key, value] : values) object[key] = value;
  return WriteFileAtomically(file_, json::serialize(object), 0600);
}

Result<std::optional<std::string>> FileSecretStore::Get(std::string_view key) {
  Result<Values> values = Read(false);
  if (!values) return values.failure();
  if (auto found = values->find(key); found != values->end()) {
    return std::optional<std::string>(found->second);
  }
  return std::optional<std::string>();
}

Status FileSecretStore::Set(std::string_view key, std::string_view value) {
  Result<Values> values = ReadForChange();
  if (!values) return values.failure();
  values->insert_or_assign(std::string(key), std::string(value));
  return Write(*values);
}

Status FileSecretStore::Delete(std::string_view key) {
  Result<Values> values = ReadForChange();
  if (!values) return values.failure();
  auto found = values->find(key);
  // Nothing to remove means no rewrite, though the folder has been prepared by now and a damaged
  // file set aside.
  if (found == values->end()) return {};
  values->erase(found);
  return Write(*values);
}

// --- choosing one ---

Result<std::unique_ptr<SecretStore>> SecretStore::Open(const Settings& settings,
                                                       const AppFolders& folders) {
  // "file" returns without trying the keyring, "keyring" fails when none answers, and "auto" falls
  // back to the file.
  const std::string backend = settings.GetString("secrets.backend", "auto");
  auto fileStore = [&] { return std::make_unique<FileSecretStore>(folders.config / "secrets"); };
  if (backend == "file") return std::unique_ptr<SecretStore>(fileStore());
  if (backend != "auto" && backend != "keyring") {
    return Fail("setting secrets.backend: unknown backend \"" + backend + "\"");
  }
  std::unique_ptr<SecretStore> keyring;
  if (settings.EnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").value_or("").empty()) {
    // Without a session bus, libsecret would try to launch one; there is no keyring then.
  } else {
    keyring = OpenKeyringSecretStore();
  }
  if (keyring) return keyring;
  if (backend == "keyring") return Fail("secrets.backend is keyring, but no keyring answers");
  // Static, so the warning appears once per process even if Open runs again.
  static bool told = false;
  std::unique_ptr<SecretStore> store = fileStore();
  if (!told) {
    told = true;
    Log::Warning("no keyring available; secrets are kept in {} (owner-only)", store->Describe());
  }
  return store;
}

// A failed Open, for instance on an unknown backend name, is logged and replaced by the file
// store, so the caller still gets a store. The reference holds until SetShared replaces it.
SecretStore& SecretStore::Shared() {
  auto& shared = SharedSlot();
  if (!shared) {
    const PlatformInfo& platform = PlatformInfo::Current();
    Result<std::unique_ptr<SecretStore>> opened = Open(Settings::Current(), platform.folders);
    if (opened) {
      shared = std::move(*opened);
    } else {
      Log::Error("{}; using the file store", opened.error());
      shared = std::make_unique<FileSecretStore>(platform.folders.config / "secrets");
    }
  }
  return *shared;
}

// Destroys the previous store, so references from Shared must not be used afterwards. Passing null
// makes the next Shared call open one again.
void SecretStore::SetShared(std::unique_ptr<SecretStore> store) {
  SharedSlot() = std::move(store);
}

}  // namespace pelko
