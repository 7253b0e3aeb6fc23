/*
 * Keeps texts and byte blocks in one folder, one file per key, and bounds their total size. Put
 * writes a header, the key and the payload, then EvictToFit deletes the least recently used files;
 * Read checks the header and key before it hands out a payload, and renews the file's time. That
 * modification time is the only record of use, so the eviction order survives a restart. The
 * static methods work on a single shared instance, which exists between Enable and Disable.
 */
#include "platform/store/offline_cache.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/crash_leftovers.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".entry";

// FNV-1a: the file name only spreads keys; the key itself is checked on every read.
std::uint64_t HashOf(std::string_view key) {
  // Two keys with the same hash share one file: the later Put replaces the earlier entry, whose
  // reads then miss because the stored key differs.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// An entry file: "<key length> <payload length>\n<key><payload>".
std::string Header(std::string_view key, std::size_t payloadBytes) {
  // Key "posts:a" with payload "hi" gives "7 2", a newline, then "posts:ahi". As lengths mark the
  // borders, key and payload may hold newlines or spaces themselves.
  return std::to_string(key.size()) + " " + std::to_string(payloadBytes) + "\n" + std::string(key);
}

std::unique_ptr<OfflineCache>& SharedSlot() {
  static std::unique_ptr<OfflineCache> shared;
  return shared;
}

}  // namespace

OfflineCache::OfflineCache(fs::path folder, std::uintmax_t capBytes)
    : folder_(std::move(folder)), capBytes_(capBytes) {
  // Writes a crash cut short leave temporaries; they count against nothing and go now.
  RemoveTemporariesUnder(folder_);
}

OfflineCache* OfflineCache::Shared() {
  return SharedSlot().get();
}

void OfflineCache::Enable(fs::path folder, std::uintmax_t capBytes) {
  // A second Enable destroys the previous instance, so pointers obtained from Shared before it
  // must not be used afterwards. The same holds after Disable.
  SharedSlot() = std::make_unique<OfflineCache>(std::move(folder), capBytes);
}

void OfflineCache::Disable() {
  SharedSlot().reset();
}

void OfflineCache::Keep(std::string_view key, std::string_view text) {
  // Without a shared cache this does nothing, so callers need no check of their own.
  OfflineCache* cache = Shared();
  if (cache == nullptr) return;
  if (Status saved = cache->Put(key, text); !saved) {
    Log::Warning("offline cache: {}", saved.error());
  }
}

std::optional<std::string> OfflineCache::Kept(std::string_view key) {
  OfflineCache* cache = Shared();
  return cache != nullptr ? cache->GetText(key) : std::nullopt;
}

fs::path OfflineCache::EntryFile(std::string_view key) const {
  // Sixteen hex digits, zero-padded to a fixed width, plus the closing NUL.
  char name[17] = {};
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(HashOf(key)));
  return folder_ / (std::string(name) + std::string(kExtension));
}

Status OfflineCache::Put(std::string_view key, std::span<const std::uint8_t> bytes) {
  return Put(key, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Status OfflineCache::Put(std::string_view key, std::string_view text) {
  std::string entry = Header(key, text.size());
  entry.append(text);
  // The header and key count towards the cap too: "posts:a" with "hi" takes 4 + 7 + 2 = 13 bytes
  // and is turned away by a cap of 10.
  if (entry.size() > capBytes_) return Ok();  // it would evict everything and still not fit
  if (Status made = CreateFolders(folder_); !made) return made;
  if (Status written = WriteFileAtomically(EntryFile(key), entry); !written) return written;
  // Eviction follows the write so that the total includes the new entry; the folder may exceed the
  // cap for a moment. The fresh file has the latest time and is normally last in line to go.
  EvictToFit();
  return Ok();
}

std::optional<std::string> OfflineCache::Read(std::string_view key) {
  const fs::path file = EntryFile(key);
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  // Put writes nothing larger than the cap, so the cap serves as the read limit. After a restart
  // with a smaller cap, a larger old entry may become a miss.
  Result<std::string> text = ReadTextFile(file, capBytes_);
  if (!text) return std::nullopt;
  const std::size_t newline = text->find('\n');
  if (newline == std::string::npos) return std::nullopt;
  std::size_t keyBytes = 0;
  std::size_t payloadBytes = 0;
  const char* begin = text->data();
  const char* end = begin + newline;
  // Both numbers are parsed within the first line only, with exactly one space between them and
  // nothing after the second; anything else is a miss.
  auto [afterKey, keyError] = std::from_chars(begin, end, keyBytes);
  if (keyError != std::errc() || afterKey == end || *afterKey != ' ') return std::nullopt;
  auto [afterPayload, payloadError] = std::from_chars(afterKey + 1, end, payloadBytes);
  if (payloadError != std::errc() || afterPayload != end) return std::nullopt;
  const std::size_t body = newline + 1;
  // The lengths must account for every byte after the newline. In the 13-byte example the body
  // starts at 4 and 13 - 4 equals 7 + 2; a file one byte short fails here.
  if (text->size() - body != keyBytes + payloadBytes ||
      std::string_view(*text).substr(body, keyBytes) != key) {
    return std::nullopt;  // another key with the same hash, or a damaged file
  }
  // The file's time is its last use: the eviction order.
  fs::last_write_time(file, fs::file_time_type::clock::now(), error);
  return text->substr(body + keyBytes);
}

std::optional<std::vector<std::uint8_t>> OfflineCache::Get(std::string_view key) {
  // Going through Read means that this also counts as a use and moves the entry back in the
  // eviction order.
  std::optional<std::string> text = Read(key);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::string> OfflineCache::GetText(std::string_view key) {
  return Read(key);
}

namespace {

struct EntryOnDisk {
  fs::path path;
  fs::file_time_type used;
  std::uintmax_t bytes = 0;
};

std::vector<EntryOnDisk> Entries(const fs::path& folder) {
  std::vector<EntryOnDisk> entries;
  std::error_code error;
  // The error_code forms keep this from throwing: a missing folder gives an empty list, and a
  // failure midway gives the entries found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() != kExtension) continue;
    std::error_code statError;
    EntryOnDisk entry{it->path(), it->last_write_time(statError), it->file_size(statError)};
    if (!statError) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::uintmax_t OfflineCache::SizeOnDisk() const {
  std::uintmax_t total = 0;
  // Counts whole files, header and key included, by listing the folder on each call.
  for (const EntryOnDisk& entry : Entries(folder_)) total += entry.bytes;
  return total;
}

void OfflineCache::EvictToFit() {
  std::vector<EntryOnDisk> entries = Entries(folder_);
  std::uintmax_t total = 0;
  for (const EntryOnDisk& entry : entries) total += entry.bytes;
  if (total <= capBytes_) return;
  std::sort(entries.begin(), entries.end(), [](const EntryOnDisk& a, const EntryOnDisk& b) {
    // Oldest use first; the path settles equal times so that the order is the same on every run.
    return a.used != b.used ? a.used < b.used : a.path < b.path;
  });
  for (const EntryOnDisk& entry : entries) {
    // With a cap of 100 and entries of 50, 40 and 30 bytes from oldest to newest, the total is
    // 120; removing the first leaves 70 and the loop stops.
    if (total <= capBytes_) break;
    std::error_code error;
    if (fs::remove(entry.path, error)) {
      // Only a removal that happened lowers the total, so after a failed one the loop goes on to
      // newer entries.
      total -= entry.bytes;
    } else if (error) {
      Log::Warning("offline cache: cannot evict {}: {}", entry.path.string(), error.message());
    }
  }
}

}  // namespace pelko
