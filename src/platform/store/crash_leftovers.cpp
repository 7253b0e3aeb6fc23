#include "platform/store/crash_leftovers.h"

#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

// Deep enough for album folders inside the data folders; a stray link to a big tree is not
// followed anyway.
constexpr int kMaxDepth = 6;

}  // namespace

int RemoveTemporariesUnder(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(folder, error))) return 0;
  int removed = 0;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                        error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (walk.depth() >= kMaxDepth) walk.disable_recursion_pending();
    const fs::directory_entry& entry = *walk;
    std::error_code kind;
    if (!entry.is_regular_file(kind) || !IsAtomicWriteTemporary(entry.path())) continue;
    if (fs::remove(entry.path(), kind)) ++removed;
  }
  return removed;
}

int RemoveCrashLeftovers(const AppFolders& folders) {
  int removed = 0;
  // Secrets first: their temporaries may hold tokens.
  for (const fs::path& folder : {folders.config / "secrets", folders.config, folders.persistentData,
                                 folders.data, folders.streamingAssets, folders.temporaryCache}) {
    if (!folder.empty()) removed += RemoveTemporariesUnder(folder);
  }
  if (removed > 0) Log::Info("removed {} temporary files left by an interrupted save", removed);
  return removed;
}

}  // namespace pelko
