/*
 * Lists the regular files of one folder oldest first and deletes single files. ListFilesByCreation
 * filters the directory's names with fnmatch, gets type and times from a single statx call per
 * match, lets CreationTimeOf pick the stamp and finishes with SortByCreation. DeleteFile stands
 * apart and shares no state with the listing.
 */
#include "platform/store/file_listing.h"

#include <fcntl.h>
#include <fnmatch.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace pelko {

namespace fs = std::filesystem;

namespace {

FileTime FromStatx(const struct statx_timestamp& stamp) {
  return {stamp.tv_sec, stamp.tv_nsec};
}

}  // namespace

CreationTime CreationTimeOf(const struct statx& info) {
  // Some file systems answer STATX_BTIME with a zero stamp instead of leaving the bit clear.
  const bool hasBirth = (info.stx_mask & STATX_BTIME) != 0 &&
                        (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0);
  if (hasBirth) return {FromStatx(info.stx_btime), true};
  return {FromStatx(info.stx_mtime), false};
}

void SortByCreation(std::vector<ListedFile>& files) {
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    // Seconds decide before nanoseconds: 5 s 200 ns sorts ahead of 5 s 300 ns, and only equal
    // stamps reach the names.
    if (a.created.time != b.created.time) return a.created.time < b.created.time;
    return a.name < b.name;
  });
}

Result<std::vector<ListedFile>> ListFilesByCreation(const fs::path& folder,
                                                    std::string_view pattern) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return Error{"cannot list " + folder.string() + ": " + error.message()};
  // fnmatch needs a NUL-terminated pattern, which a string_view does not promise.
  const std::string glob(pattern);
  std::vector<ListedFile> files;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (::fnmatch(glob.c_str(), name.c_str(), 0) != 0) continue;
    struct statx info {};
    // Symlinks are followed here, so a link to a regular file is listed with its target's times,
    // while a dangling link gives ENOENT and is skipped.
    if (::statx(AT_FDCWD, entry.path().c_str(), AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_MTIME | STATX_BTIME, &info) != 0) {
      if (errno == ENOENT) continue;  // deleted while we listed
      return Error{"cannot stat " + entry.path().string() + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(info.stx_mode)) continue;
    files.push_back({entry.path(), name, CreationTimeOf(info)});
  }
  SortByCreation(files);
  return files;
}

Status DeleteFile(const fs::path& path) {
  std::error_code error;
  // fs::remove would also delete an empty folder, so folders are refused first. symlink_status
  // looks at the link itself, so a link to a folder can still be deleted.
  if (fs::is_directory(fs::symlink_status(path, error))) {
    return Error{"cannot delete " + path.string() + ": a folder, not a file"};
  }
  if (!fs::remove(path, error)) {
    if (error) return Error{"cannot delete " + path.string() + ": " + error.message()};
    return Error{"cannot delete " + path.string() + ": no such file"};
  }
  return {};
}

}  // namespace pelko
