#pragma once
// What the app keeps to be read without a connection: the last good answer of each feed
// category and the pictures it showed, one file per entry in a folder of the store's cache,
// capped in total size with the least recently used entries evicted first. Each entry is
// written atomically (WriteFileAtomically), so a crash mid-write leaves the previous entry
// or the new one, never a torn file; a file whose key or length does not match is a miss.
//
//   OfflineCache::Enable(folders.temporaryCache / "offline", 100 * kMegabyte);  // at start
//   if (OfflineCache* kept = OfflineCache::Shared()) kept->Put("posts:" + url, body);
//   std::optional<std::string> body = kept->GetText("posts:" + url);   // when offline
//
// Frame-loop thread only. Without Enable (tests, tools) Shared() is null and nothing is kept.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

inline constexpr std::uintmax_t kMegabyte = 1024 * 1024;

class OfflineCache {
 public:
  OfflineCache(std::filesystem::path folder, std::uintmax_t capBytes);

  // The app's cache, after Enable; null until then.
  [[nodiscard]] static OfflineCache* Shared();
  static void Enable(std::filesystem::path folder, std::uintmax_t capBytes);
  static void Disable();
  // Through the app's cache when it is on: keeps an answer (a failure is only logged, the
  // reader loses nothing but the offline copy) and reads one back.
  static void Keep(std::string_view key, std::string_view text);
  [[nodiscard]] static std::optional<std::string> Kept(std::string_view key);

  // Keeps `bytes` under `key` (replacing what it held) and evicts the least recently used
  // entries until the folder fits the cap. An entry larger than the cap is not kept; one
  // already kept byte for byte is only marked as used, not written again.
  [[nodiscard]] Status Put(std::string_view key, std::span<const std::uint8_t> bytes);
  [[nodiscard]] Status Put(std::string_view key, std::string_view text);
  // The entry, marked as just used; none when missing or unreadable.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> Get(std::string_view key);
  [[nodiscard]] std::optional<std::string> GetText(std::string_view key);

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  [[nodiscard]] std::uintmax_t capBytes() const { return capBytes_; }
  // The bytes the entries take on disk now.
  [[nodiscard]] std::uintmax_t SizeOnDisk() const;
  // The file that holds `key` (whether or not it exists).
  [[nodiscard]] std::filesystem::path EntryFile(std::string_view key) const;

 private:
  [[nodiscard]] std::optional<std::string> Read(std::string_view key);
  void EvictToFit();

  std::filesystem::path folder_;
  std::uintmax_t capBytes_;
  // What the entries take, counted once from the folder and then kept up to date by Put, so
  // a picture kept does not list the whole folder; the folder is listed again to evict.
  std::optional<std::uintmax_t> bytesOnDisk_;
};

}  // namespace pelko
