#pragma once
// Start-up clean-up of what a crash mid-write leaves: the temporary files of atomic writes
// (atomic_file.h) that never reached their rename. They may hold an old copy of the secrets
// (a token that outlived its log-out) or of a photo, so they go before anything else runs,
// the secrets folder first.
//
//   RemoveCrashLeftovers(PlatformInfo::Current().folders);   // once, at start

#include <filesystem>

#include "platform/store/platform_info.h"

namespace pelko {

// Deletes every atomic-write temporary under the app's own folders (config with its secrets,
// saved data with its albums); answers how many went.
int RemoveCrashLeftovers(const AppFolders& folders);

// Deletes the atomic-write temporaries in `folder` and its subfolders (a few levels deep;
// symlinks are not followed); answers how many went.
int RemoveTemporariesUnder(const std::filesystem::path& folder);

}  // namespace pelko
