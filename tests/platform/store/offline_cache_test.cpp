#include "platform/store/offline_cache.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

#include "platform/store/atomic_file.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

void SetLastUse(const fs::path& file, std::chrono::seconds ago) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - ago);
}

TEST(OfflineCache, KeepsReplacesAndRefusesFilesThatAreNotTheKeysWhole) {
  testing::TempFolder temp;
  OfflineCache cache(temp.path() / "offline", kMegabyte);
  EXPECT_EQ(cache.GetText("posts:a"), std::nullopt);
  ASSERT_TRUE(cache.Put("posts:a", "first"));
  ASSERT_TRUE(cache.Put("posts:a", "second"));
  EXPECT_EQ(cache.GetText("posts:a"), "second");
  const std::vector<std::uint8_t> picture = {0x89, 'P', 'N', 'G', 0, 1, 2};
  ASSERT_TRUE(cache.Put("picture:x", picture));
  EXPECT_EQ(cache.Get("picture:x"), picture);

  // Another key's file under this key's name (a hash collision), and a cut file: misses.
  ASSERT_TRUE(
      WriteFileAtomically(cache.EntryFile("posts:b"), std::string_view("7 6\nposts:cfoobar")));
  EXPECT_EQ(cache.GetText("posts:b"), std::nullopt);
  ASSERT_TRUE(WriteFileAtomically(cache.EntryFile("posts:c"), std::string_view("7 6\nposts:cfoo")));
  EXPECT_EQ(cache.GetText("posts:c"), std::nullopt);
  ASSERT_TRUE(WriteFileAtomically(cache.EntryFile("posts:d"), std::string_view("garbage")));
  EXPECT_EQ(cache.GetText("posts:d"), std::nullopt);
}

TEST(OfflineCache, EvictsTheLeastRecentlyUsedUntilTheCapHolds) {
  testing::TempFolder temp;
  const std::string payload(400, 'x');
  // Room for two entries of ~410 bytes, not three.
  OfflineCache cache(temp.path(), 1000);
  ASSERT_TRUE(cache.Put("a", payload));
  ASSERT_TRUE(cache.Put("b", payload));
  SetLastUse(cache.EntryFile("a"), std::chrono::seconds(20));
  SetLastUse(cache.EntryFile("b"), std::chrono::seconds(10));
  ASSERT_TRUE(cache.GetText("a"));  // a is now the most recently used
  ASSERT_TRUE(cache.Put("c", payload));
  EXPECT_TRUE(cache.GetText("a"));
  EXPECT_EQ(cache.GetText("b"), std::nullopt);
  EXPECT_TRUE(cache.GetText("c"));
  EXPECT_LE(cache.SizeOnDisk(), cache.capBytes());

  // An entry larger than the whole cap is not kept and evicts nothing.
  ASSERT_TRUE(cache.Put("huge", std::string(2000, 'y')));
  EXPECT_EQ(cache.GetText("huge"), std::nullopt);
  EXPECT_TRUE(cache.GetText("a"));
  EXPECT_TRUE(cache.GetText("c"));
}

ino_t FileIdentity(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return info.st_ino;
}

TEST(OfflineCache, KeepingTheSameBytesAgainOnlyMarksThemUsedAndAGrownEntryCountsItsNewSize) {
  testing::TempFolder temp;
  const std::string payload(400, 'x');  // entries of 407 bytes: two fit under 1000, not three
  OfflineCache cache(temp.path(), 1000);
  ASSERT_TRUE(cache.Put("a", payload));
  ASSERT_TRUE(cache.Put("b", payload));
  SetLastUse(cache.EntryFile("a"), std::chrono::seconds(20));
  SetLastUse(cache.EntryFile("b"), std::chrono::seconds(10));
  const ino_t before = FileIdentity(cache.EntryFile("a"));
  ASSERT_TRUE(cache.Put("a", payload));
  EXPECT_EQ(FileIdentity(cache.EntryFile("a")), before);  // not written again
  ASSERT_TRUE(cache.Put("c", payload));                   // b, not a, is the oldest now
  EXPECT_TRUE(cache.GetText("a"));
  EXPECT_EQ(cache.GetText("b"), std::nullopt);

  // Different bytes of the same size are written; a grown entry pushes the total over the cap.
  ASSERT_TRUE(cache.Put("a", std::string(400, 'z')));
  EXPECT_EQ(cache.GetText("a"), std::string(400, 'z'));
  SetLastUse(cache.EntryFile("c"), std::chrono::seconds(10));
  ASSERT_TRUE(cache.Put("a", std::string(600, 'z')));
  EXPECT_EQ(cache.GetText("c"), std::nullopt);
  EXPECT_EQ(cache.GetText("a"), std::string(600, 'z'));
  EXPECT_LE(cache.SizeOnDisk(), cache.capBytes());
}

// Entry `key` of generation `generation`: its size and every byte follow from both, so a
// mix of two writes shows.
std::string PayloadOf(int key, int generation) {
  const std::size_t size = 20000 + (static_cast<std::size_t>(key) * 7919 +
                                    static_cast<std::size_t>(generation) * 104729) %
                                       60000;
  std::string payload = std::to_string(generation) + ":";
  payload.resize(size, static_cast<char>('a' + (key + generation) % 26));
  return payload;
}

bool IsWholePayload(int key, const std::string& payload) {
  const std::size_t colon = payload.find(':');
  if (colon == std::string::npos) return false;
  return payload == PayloadOf(key, std::stoi(payload.substr(0, colon)));
}

// Every key is written whole once first; after each kill, each key must still read whole
// (the old entry or the new one), and reopening the cache clears the half-done temporaries.
TEST(OfflineCache, AWriterKilledMidWriteNeverLeavesATornEntry) {
  testing::TempFolder temp;
  const fs::path folder = temp.path() / "offline";
  constexpr int kKeys = 4;
  {
    OfflineCache cache(folder, 4 * kMegabyte);
    for (int key = 0; key < kKeys; ++key) {
      ASSERT_TRUE(cache.Put("k" + std::to_string(key), PayloadOf(key, key)));
    }
  }
  std::mt19937 random(20261225);
  for (int kill = 0; kill < 200; ++kill) {
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
      OfflineCache cache(folder, 4 * kMegabyte);
      for (int generation = (kill + 1) * 1000;; ++generation) {
        const int key = generation % kKeys;
        if (!cache.Put("k" + std::to_string(key), PayloadOf(key, generation))) ::_exit(3);
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    OfflineCache cache(folder, 4 * kMegabyte);
    for (const auto& entry : fs::directory_iterator(folder)) {
      ASSERT_FALSE(IsAtomicWriteTemporary(entry.path())) << entry.path();
    }
    for (int key = 0; key < kKeys; ++key) {
      std::optional<std::string> payload = cache.GetText("k" + std::to_string(key));
      ASSERT_TRUE(payload) << "key " << key << " lost after kill " << kill;
      ASSERT_TRUE(IsWholePayload(key, *payload)) << "key " << key << " torn after kill " << kill;
    }
  }
}

}  // namespace
}  // namespace pelko
