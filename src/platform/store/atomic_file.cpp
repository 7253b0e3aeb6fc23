/*
 * Reads whole files and replaces them by way of a temporary file. The two path readers go through
 * ReadWhole, which opens the file, to ReadOpen, which checks and reads it; ReadTextFrom enters at
 * ReadOpen with the caller's descriptor. A write keeps a fixed order: create the temporary, fill
 * it, set its mode, flush, close, rename, flush the folder.
 */
#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/store/unique_fd.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

std::string Explain(std::string_view what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

template <typename Bytes>
Result<Bytes> ReadOpen(int fd, const fs::path& path, std::uintmax_t maxBytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Error{Explain("cannot stat", path, errno)};
  if (!S_ISREG(info.st_mode)) return Error{"not a regular file: " + path.string()};
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return Error{"cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) +
                 " bytes"};
  }
  Bytes bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {  // the file grew since fstat
      if (bytes.size() >= maxBytes) return Error{"cannot read " + path.string() + ": too large"};
      bytes.resize(bytes.size() + 4096);
    }
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{Explain("cannot read", path, errno)};
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Cuts off room that was never filled: a 10-byte file grows the buffer to 4106 so that one more
  // read can return 0, and 10 bytes are kept.
  bytes.resize(filled);
  return bytes;
}

template <typename Bytes>
Result<Bytes> ReadWhole(const fs::path& path, std::uintmax_t maxBytes) {
  // O_NONBLOCK: opening a FIFO (or a device) put where a file should be must not hang;
  // ReadOpen then refuses anything but a regular file, where the flag changes nothing.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return Error{Explain("cannot open", path, errno)};
  return ReadOpen<Bytes>(fd.get(), path, maxBytes);
}

// One write may take only part of the bytes, so the span shrinks by what was taken until it is
// empty. A result of 0 counts as failure, or the loop could spin forever.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

// The mark here must stay equal to kMark in IsAtomicWriteTemporary, or leftovers go unrecognised.
std::string TemporaryPrefix(const fs::path& path) {
  return "." + path.filename().string() + ".tmp-";
}

}  // namespace

Result<std::string> ReadTextFile(const fs::path& path, std::uintmax_t maxBytes) {
  return ReadWhole<std::string>(path, maxBytes);
}

Result<std::vector<std::uint8_t>> ReadBinaryFile(const fs::path& path, std::uintmax_t maxBytes) {
  return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

// Reads on from the descriptor's current offset and leaves closing it to the caller; the size
// check still counts the whole file.
Result<std::string> ReadTextFrom(int fd, const fs::path& path, std::uintmax_t maxBytes) {
  return ReadOpen<std::string>(fd, path, maxBytes);
}

Status WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, unsigned mode,
                           Durability durability) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The same folder keeps the rename within one file system. mkostemp overwrites the six X's in
  // place, so the string must be writable.
  std::string temporary = (folder / (TemporaryPrefix(path) + "XXXXXX")).string();
  UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) return Error{Explain("cannot create a temporary file for", path, errno)};

  const auto abandon = [&](std::string_view what) {
    // Saved first, because closing and unlinking may change errno before the message is built.
    const int error = errno;
    fd.Reset();
    ::unlink(temporary.c_str());
    return Error{Explain(what, path, error)};
  };
  if (!WriteAll(fd.get(), bytes)) return abandon("cannot write");
  // Set before the rename, so the file never appears under its final name with other permissions.
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return abandon("cannot set the mode of");
  const bool flush = durability == Durability::kFlushed;
  // The bytes must reach the disk before the rename does, or a power cut could leave the new name
  // on missing content.
  if (flush && ::fsync(fd.get()) != 0) return abandon("cannot flush");
  // Some file systems report a failed write only on close, so this is checked while the old file
  // is still in place.
  if (!fd.Close()) return abandon("cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("cannot replace");
  if (!flush) return {};

  // The rename lives in the folder's entry table; flush it too, or a power cut may undo it.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // No abandon here: the temporary's name is gone and the new content already stands at the path,
  // even though an error is returned.
  if (!dir || ::fsync(dir.get()) != 0) {
    return Error{Explain("written but cannot flush the folder of", path, errno)};
  }
  return {};
}

Status WriteFileAtomically(const fs::path& path, std::string_view text, unsigned mode,
                           Durability durability) {
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode,
      durability);
}

bool IsTemporaryFor(const fs::path& path, const fs::path& candidate) {
  const std::string prefix = TemporaryPrefix(path);
  const std::string name = candidate.filename().string();
  return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

bool IsAtomicWriteTemporary(const fs::path& candidate) {
  // ".<name>.tmp-XXXXXX", the last six from mkostemp
  const std::string name = candidate.filename().string();
  constexpr std::string_view kMark = ".tmp-";
  // For ".a.tmp-XXXXXX", 13 characters long, the mark starts at 13 - 5 - 6 = 2. Shorter names get
  // 0 instead of wrapping below zero, and mark > 1 demands at least one character between the
  // leading dot and the mark.
  const std::size_t mark = name.size() >= kMark.size() + 6 ? name.size() - kMark.size() - 6 : 0;
  return name.size() > kMark.size() + 7 && name[0] == '.' && mark > 1 &&
         name.compare(mark, kMark.size(), kMark) == 0;
}

void RemoveStaleTemporaries(const fs::path& path) {
  std::error_code error;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (IsTemporaryFor(path, entry.path())) fs::remove(entry.path(), error);
  }
}

Result<fs::path> SetAsideDamaged(const fs::path& path) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  fs::path aside = path;
  aside += ".damaged-" + std::to_string(seconds);
  std::error_code error;
  fs::rename(path, aside, error);
  if (error) return Fail("cannot set aside " + path.string() + ": " + error.message());
  return aside;
}

Status CreateFolders(const fs::path& folder) {
  std::error_code error;
  // The return value is false for a folder that already exists, so the error code decides instead.
  fs::create_directories(folder, error);
  if (error) return Error{"cannot create folder " + folder.string() + ": " + error.message()};
  if (!fs::is_directory(folder, error)) return Error{"not a folder: " + folder.string()};
  return {};
}

}  // namespace pelko
