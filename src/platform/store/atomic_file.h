#pragma once
// Whole-file reads and crash-safe replacement of files. Every write that replaces data goes
// through WriteFileAtomically: the bytes go to a temporary file in the same folder, which
// is flushed to disk and then renamed over the target, and the folder itself is flushed so
// the rename survives a power cut. A crash at any point leaves either the old content or
// the new one, never a mix; the worst it leaves behind is a temporary file, which readers
// never look at and RemoveStaleTemporaries clears.
//
//   if (Status saved = WriteFileAtomically(file, json); !saved) Log::Error("{}", saved.error());
//   Result<std::string> text = ReadTextFile(file);

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

// Whole files; a file larger than `maxBytes`, or anything but a regular file (a FIFO, a
// device, a folder), is refused before it is read, and never waited on.
inline constexpr std::uintmax_t kNoSizeLimit = UINTMAX_MAX;
[[nodiscard]] Result<std::string> ReadTextFile(const std::filesystem::path& path,
                                               std::uintmax_t maxBytes = kNoSizeLimit);
[[nodiscard]] Result<std::vector<std::uint8_t>> ReadBinaryFile(
    const std::filesystem::path& path, std::uintmax_t maxBytes = kNoSizeLimit);
// The rest of a file already opened (by a caller that checked it first, e.g. opened with
// O_NOFOLLOW and checked its owner); `path` only names it in messages.
[[nodiscard]] Result<std::string> ReadTextFrom(int fd, const std::filesystem::path& path,
                                               std::uintmax_t maxBytes = kNoSizeLimit);

// Whether a write waits until the file and its folder entry are on the disk. Every write is
// whole-or-nothing against a crash of the app either way; only a power cut can undo an
// unflushed one, which suits copies that can be fetched again (the offline cache).
enum class Durability { kFlushed, kCrashSafeOnly };

// Replaces (or creates) `path` with `bytes`; the file gets exactly `mode` as permissions,
// whatever the umask. Owner-only by default: what the app writes is the reader's (saved
// data, album photos, preferences, secrets). The folder must exist.
[[nodiscard]] Status WriteFileAtomically(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes, unsigned mode = 0600,
                                         Durability durability = Durability::kFlushed);
[[nodiscard]] Status WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                                         unsigned mode = 0600,
                                         Durability durability = Durability::kFlushed);

// True for the temporary names WriteFileAtomically uses for `path` (".<name>.tmp-XXXXXX").
[[nodiscard]] bool IsTemporaryFor(const std::filesystem::path& path,
                                  const std::filesystem::path& candidate);
// True for any temporary name WriteFileAtomically uses, whatever file it was writing.
[[nodiscard]] bool IsAtomicWriteTemporary(const std::filesystem::path& candidate);
// Deletes temporaries that a write of `path` cut short by a crash left behind.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Moves a file that could not be read as what it should hold out of the way (to
// "<name>.damaged-<seconds since 1970>"), so the next save neither fails on it nor destroys
// what a person might still recover from it. Returns the new path.
[[nodiscard]] Result<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& path);

// Creates the folder and any missing parents; true when it exists afterwards.
[[nodiscard]] Status CreateFolders(const std::filesystem::path& folder);

}  // namespace pelko
