#pragma once
// Listing the files of a folder in the order they were made, and deleting files. The
// creation time is the birth time that statx reports where the file system records one
// (ext4, btrfs, xfs, tmpfs on recent kernels), else the modification time. Files made in
// the same clock tick keep name order.
//
//   Result<std::vector<ListedFile>> shots = ListFilesByCreation(album, "*.jpg");
//   for (const ListedFile& shot : *shots) Load(shot.path);   // oldest first

#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

struct CreationTime {
  FileTime time;
  bool fromBirthTime = false;  // false: no birth time recorded, `time` is the modification time
};

struct ListedFile {
  std::filesystem::path path;
  std::string name;  // file name with extension
  CreationTime created;
};

// The creation time in one statx answer (asked for STATX_BTIME | STATX_MTIME).
[[nodiscard]] CreationTime CreationTimeOf(const struct statx& info);

// Regular files of `folder` whose names match the shell pattern (`*`, `?`, `[...]`; case
// matters), oldest first. A missing folder is an error naming it.
[[nodiscard]] Result<std::vector<ListedFile>> ListFilesByCreation(
    const std::filesystem::path& folder, std::string_view pattern = "*");

// Sorts oldest first; equal times keep name order.
void SortByCreation(std::vector<ListedFile>& files);

[[nodiscard]] Status DeleteFile(const std::filesystem::path& path);

}  // namespace pelko
