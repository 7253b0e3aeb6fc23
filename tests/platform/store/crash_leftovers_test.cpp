/*
 * Exercises the start-up sweep that deletes temporaries left by atomic writes anywhere below the
 * app's folders. One test plants leftovers and near misses and checks which survive; the other
 * ties the general name test to the one made for a single target, since the two must agree or the
 * sweep would miss files or delete wrong ones.
 */
#include "platform/store/crash_leftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/store/atomic_file.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(CrashLeftovers, StartUpRemovesEveryAtomicWriteTemporaryInTheAppsFoldersAndNothingElse) {
  TempFolder temp;
  AppFolders folders;
  folders.config = temp.path() / "config";
  // The next folders nest: streamingAssets lies in data, which lies in persistentData. A sweep can
  // therefore meet the same file by more than one route.
  folders.persistentData = temp.path() / "data";
  folders.data = folders.persistentData / "AppData";
  folders.streamingAssets = folders.data / "StreamingAssets";
  const std::vector<fs::path> leftovers = {
      folders.config / "secrets" / ".secrets.json.tmp-a1B2c3",
      folders.config / ".preferences.json.tmp-Zz9Yy8",
      folders.streamingAssets / "album" / ".foto_1.jpg.tmp-000000",
      folders.data / "json" / ".progress.json.tmp-qwerty",
  };
  const std::vector<fs::path> kept = {
      folders.config / "secrets" / "secrets.json",
      folders.config / "preferences.json",
      folders.streamingAssets / "album" / "foto_1.jpg",
      folders.streamingAssets / "album" / ".foto.jpg.tmp-12345",  // not six characters
      folders.config / "notes.tmp-abcdef",                        // no leading dot
  };
  // Both lists are created the same way with the same content, so only the name can decide what is
  // removed.
  for (const auto* list : {&leftovers, &kept}) {
    for (const fs::path& file : *list) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "{\"token\":\"viejo\"}";
    }
  }
  // One for each planted leftover: two below config, one below streamingAssets and one below data.
  // The nesting must not make the count higher.
  EXPECT_EQ(RemoveCrashLeftovers(folders), 4);
  for (const fs::path& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_EQ(IsAtomicWriteTemporary(file), false) << file;
}

TEST(CrashLeftovers, TheNamesMatchWhatAnAtomicWriteLeaves) {
  TempFolder temp;
  // A write cut short before its rename: make one the way the writer does, then look.
  const fs::path target = temp.path() / "secrets.json";
  ASSERT_TRUE(WriteFileAtomically(target, "{}"));
  std::ofstream(temp.path() / ".secrets.json.tmp-XyZ123") << "{}";
  int temporaries = 0;
  for (const auto& entry : fs::directory_iterator(temp.path())) {
    // The left side asks whether the name fits any target, the right side whether it fits this
    // one. With only secrets.json and its temporary in the folder, the answers must be equal for
    // both entries.
    EXPECT_EQ(IsAtomicWriteTemporary(entry.path()), IsTemporaryFor(target, entry.path()))
        << entry.path();
    // The bool adds 0 or 1, so secrets.json itself adds nothing and the total must be one.
    temporaries += IsAtomicWriteTemporary(entry.path());
  }
  EXPECT_EQ(temporaries, 1);
}

}  // namespace
}  // namespace pelko
