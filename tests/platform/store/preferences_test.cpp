/*
 * Exercises a typed key-value store kept in one JSON file, preferences.json, in a folder of its
 * own. Each change is written at once through the atomic writer, so most tests judge the result by
 * opening a second store on the same folder, which can know only what is on disk. The rest damage
 * the file or make a write fail, and check that good values survive, the problem is logged and the
 * store stays usable.
 */
#include "platform/store/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/atomic_file.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ModeOf;
using testing::TempFolder;

// Matches the start of the name because temporaries and set-aside files end in a part the tests
// cannot predict.
int CountNamesStartingWith(const fs::path& folder, std::string_view prefix) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) ++count;
  }
  return count;
}

TEST(Preferences, ANewStoreOnTheSameFolderSeesEveryChange) {
  TempFolder temp;
  const fs::path folder = temp.path() / "config" / "pelko";
  {
    Preferences prefs(folder);
    prefs.SetString("PersistentAuthData", R"({"currentUserId":"7"})");
    prefs.SetInt("highScore", 42);
    prefs.SetFloat("musicVolume", 0.35f);
    prefs.SetString("gone", "soon");
    prefs.SetString("replaced", "text");
    // A key holds one value of one type: the integer takes the place of the text, so reading the
    // key as a string later gives the default.
    prefs.SetInt("replaced", 3);
    prefs.DeleteKey("gone");
  }
  Preferences again(folder);
  EXPECT_EQ(again.GetString("PersistentAuthData", "Empty"), R"({"currentUserId":"7"})");
  EXPECT_EQ(again.GetInt("highScore"), 42);
  EXPECT_FLOAT_EQ(again.GetFloat("musicVolume"), 0.35f);
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetInt("replaced"), 3);
  // A key read as another type, or a missing key, gives the default.
  EXPECT_EQ(again.GetString("replaced", "default"), "default");
  EXPECT_EQ(again.GetInt("missing", -1), -1);
  again.DeleteAll();
  // Opens another store, since asking the same object would not show that the deletion reached the
  // disk.
  EXPECT_FALSE(Preferences(folder).HasKey("highScore"));
}

TEST(Preferences, EveryChangeIsOnDiskAtOnceReadableOnlyByItsOwner) {
  TempFolder temp;
  Preferences prefs(temp.path() / "pelko");
  prefs.SetString("PersistentAuthData", "No Data");
  EXPECT_FALSE(prefs.HasPendingWrite());
  EXPECT_EQ(Preferences(temp.path() / "pelko").GetString("PersistentAuthData"), "No Data");
  // The file may hold login data, so neither it nor its folder may be open to the group or others.
  EXPECT_EQ(ModeOf(prefs.file()), 0600u);
  EXPECT_EQ(ModeOf(temp.path() / "pelko"), 0700u);
}

TEST(Preferences, AWriteCutShortNeverReplacesTheGoodValuesAndIsRetried) {
  TempFolder temp;
  Preferences prefs(temp.path());
  prefs.SetString("session", "good");
  // Capture has to start before the failing write, because the setter returns nothing here and the
  // log is where the failure shows.
  Log::Capture log;
  {
    // The 4096-character value cannot fit in 48 bytes, so this write fails while the file with
    // "session" is already in place.
    FileSizeLimit limit(48);
    prefs.SetString("big", std::string(4096, 'x'));
  }
  EXPECT_TRUE(prefs.HasPendingWrite());
  EXPECT_TRUE(log.Contains(prefs.file().string()));
  {
    // Reads the disk as a restarted program would, while the first store still holds the unwritten
    // value in memory.
    Preferences afterCrash(temp.path());
    EXPECT_EQ(afterCrash.GetString("session"), "good");
    EXPECT_FALSE(afterCrash.HasKey("big"));
  }
  // The limit has ended, so the pending value can be written without being set again.
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(temp.path()).GetString("big").size(), 4096u);
}

TEST(Preferences, TemporaryLeftByACrashMidWriteIsIgnoredAndCleared) {
  TempFolder temp;
  Preferences(temp.path()).SetString("session", "good");
  std::ofstream(temp.path() / ".preferences.json.tmp-Ab12Cd") << R"({"session":{"str)";
  // Opening the store does the cleanup; the cut JSON in the temporary must never be taken for the
  // real file.
  Preferences again(temp.path());
  EXPECT_EQ(again.GetString("session"), "good");
  EXPECT_EQ(CountNamesStartingWith(temp.path(), ".preferences.json.tmp-"), 0);
}

TEST(Preferences, DamagedFileIsReportedKeptAsideAndTheStoreStillWorks) {
  // Covers JSON cut in the middle, valid JSON that is an array and not an object, an empty file,
  // and bytes that are not JSON.
  const char* damaged[] = {R"({"session":{"string":"go)", "[1,2]", "", "\x01\x02garbage"};
  for (const char* content : damaged) {
    SCOPED_TRACE(content);
    TempFolder temp;
    const fs::path file = temp.path() / "preferences.json";
    std::ofstream(file) << content;
    Log::Capture log;
    Preferences prefs(temp.path());
    EXPECT_FALSE(prefs.HasKey("session"));
    EXPECT_TRUE(log.Contains("damaged"));
    // The damaged file is renamed, not deleted, so its content can still be examined, and the name
    // is free for the next write.
    EXPECT_EQ(CountNamesStartingWith(temp.path(), "preferences.json.damaged-"), 1);
    prefs.SetInt("after", 1);
    EXPECT_EQ(Preferences(temp.path()).GetInt("after"), 1);
  }
}

TEST(Preferences, AFifoOrAFileOverTheSizeLimitIsKeptAsideLikeADamagedFile) {
  const std::function<void(const fs::path&)> makers[] = {
      [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
      [](const fs::path& file) {
        std::ofstream(file) << R"({"session":{"string":"old"}})";
        // 16 << 20 is 16777216 bytes, so the file is 16777217 bytes long, one over the limit.
        fs::resize_file(file, (std::uintmax_t{16} << 20) + 1);  // sparse: costs no disk
      },
  };
  for (const auto& make : makers) {
    TempFolder temp;
    const fs::path file = temp.path() / "preferences.json";
    make(file);
    Log::Capture log;
    Preferences prefs(temp.path());  // a blocking open of the FIFO would wait here for ever
    EXPECT_FALSE(prefs.HasKey("session"));
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(CountNamesStartingWith(temp.path(), "preferences.json.damaged-"), 1);
    prefs.SetInt("after", 1);
    EXPECT_EQ(Preferences(temp.path()).GetInt("after"), 1);
  }
}

TEST(Preferences, ADamagedEntryIsDroppedAndTheOthersKept) {
  TempFolder temp;
  // "bad" names the int type but holds text, and "odd" is a bare number with no type around it.
  // Each is dropped alone, so one bad entry does not cost the user the rest.
  std::ofstream(temp.path() / "preferences.json")
      << R"({"good":{"string":"yes"},"bad":{"int":"seven"},"odd":5,"n":{"int":7}})";
  Log::Capture log;
  Preferences prefs(temp.path());
  EXPECT_EQ(prefs.GetString("good"), "yes");
  EXPECT_EQ(prefs.GetInt("n"), 7);
  EXPECT_FALSE(prefs.HasKey("bad"));
  EXPECT_FALSE(prefs.HasKey("odd"));
  EXPECT_TRUE(log.Contains("\"bad\""));
}

TEST(Preferences, SharedStoreLivesInTheChosenFolder) {
  TempFolder temp;
  // Must come before the use of Shared below, which would otherwise not work in the temporary
  // folder. Both calls to Shared are then expected to reach that folder's file.
  Preferences::UseSharedFolder(temp.path());
  Preferences::Shared().SetString("k", "v");
  EXPECT_EQ(Preferences::Shared().file(), temp.path() / "preferences.json");
  EXPECT_EQ(Preferences(temp.path()).GetString("k"), "v");
}

}  // namespace
}  // namespace pelko
