/*
 * Exercises listing a folder's files in order of creation, and deleting single files. The order
 * comes from the birth time where the file system records one and from the modification time
 * otherwise, with the name settling ties. The helpers build files whose stamps are known to
 * differ, and the fallback is tested on hand-filled statx records so that it does not depend on
 * the disk in use.
 */
#include "platform/store/file_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Asks for both stamps; the kernel reports in stx_mask which of them it filled in, and
// CreationTimeOf picks from that.
CreationTime StatCreation(const fs::path& path) {
  struct statx info {};
  EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info), 0);
  return CreationTimeOf(info);
}

void Touch(const fs::path& path) {
  std::ofstream(path) << path.filename().string();
}

// File-system stamps advance in clock ticks (a few ms); remake the file until its birth
// time is past `after`, so the order under test is the creation order and not a tie.
void TouchAfter(const fs::path& path, FileTime after) {
  for (int attempt = 0; attempt < 100000; ++attempt) {
    // Rewriting an existing file would keep its old birth time, so each attempt has to remove it
    // first.
    fs::remove(path);
    Touch(path);
    if (StatCreation(path).time > after) return;
  }
  // FAIL only returns from this helper; the calling test is marked failed but goes on.
  FAIL() << "the file-system clock did not advance";
}

void SetModificationTime(const fs::path& path, std::int64_t seconds) {
  // The first element is the access time and the second the modification time; both get the same
  // whole second.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::vector<std::string> Names(const std::vector<ListedFile>& files) {
  std::vector<std::string> names;
  for (const ListedFile& file : files) names.push_back(file.name);
  return names;
}

TEST(FileListing, OrdersByBirthTimeEvenWhenModificationTimesSayOtherwise) {
  TempFolder temp;
  const fs::path b = temp.path() / "b.jpg";
  Touch(b);
  // Without birth times the modification times set below would decide the order, and the
  // expectation would not hold.
  if (!StatCreation(b).fromBirthTime) GTEST_SKIP() << "this file system records no birth time";
  const fs::path a = temp.path() / "a.jpg";
  // Each file must be strictly newer than the one before, which makes the creation order b, a, c.
  // That differs from name order as well, so sorting by name would also be noticed.
  TouchAfter(a, StatCreation(b).time);
  const fs::path c = temp.path() / "c.jpg";
  TouchAfter(c, StatCreation(a).time);
  // Modification times in the opposite order: an mtime sort would give c, a, b.
  SetModificationTime(b, 3000);
  SetModificationTime(a, 2000);
  SetModificationTime(c, 1000);

  const Result<std::vector<ListedFile>> listed = ListFilesByCreation(temp.path(), "*.jpg");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(Names(*listed), (std::vector<std::string>{"b.jpg", "a.jpg", "c.jpg"}));
  EXPECT_EQ(listed->front().path, b);
}

TEST(FileListing, PatternIsCaseSensitiveAndFoldersAreNotListed) {
  TempFolder temp;
  Touch(temp.path() / "shot.jpg");
  Touch(temp.path() / "SHOT.JPG");
  Touch(temp.path() / "shot.png");
  // The folder's name matches the pattern, so only its type can keep it out of the list.
  fs::create_directory(temp.path() / "folder.jpg");
  const Result<std::vector<ListedFile>> listed = ListFilesByCreation(temp.path(), "*.jpg");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(Names(*listed), (std::vector<std::string>{"shot.jpg"}));
}

TEST(FileListing, WithoutABirthTimeTheModificationTimeOrdersAndTiesKeepNameOrder) {
  struct statx noBirth {};
  noBirth.stx_mask = STATX_MTIME;
  noBirth.stx_mtime.tv_sec = 50;
  noBirth.stx_mtime.tv_nsec = 7;
  // A birth time is filled in but its mask bit is not set, so 99 must be ignored and 50 seconds, 7
  // nanoseconds used.
  noBirth.stx_btime.tv_sec = 99;
  const CreationTime fromMtime = CreationTimeOf(noBirth);
  EXPECT_FALSE(fromMtime.fromBirthTime);
  EXPECT_EQ(fromMtime.time, (FileTime{50, 7}));

  struct statx zeroBirth = noBirth;  // the bit set but nothing recorded
  zeroBirth.stx_mask |= STATX_BTIME;
  zeroBirth.stx_btime = {};
  EXPECT_FALSE(CreationTimeOf(zeroBirth).fromBirthTime);

  // x at 10.0 precedes y at 10 seconds and 5 nanoseconds, so the nanoseconds count. z and b tie at
  // 20 and are given in the wrong order, so a stable sort on time alone would leave z before b.
  std::vector<ListedFile> files = {{"z", "z.jpg", {{20, 0}, false}},
                                   {"y", "y.jpg", {{10, 5}, false}},
                                   {"b", "b.jpg", {{20, 0}, false}},
                                   {"x", "x.jpg", {{10, 0}, false}}};
  SortByCreation(files);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"x.jpg", "y.jpg", "b.jpg", "z.jpg"}));
}

TEST(FileListing, MissingFolderIsAnErrorNamingIt) {
  TempFolder temp;
  const fs::path missing = temp.path() / "Album";
  const Result<std::vector<ListedFile>> listed = ListFilesByCreation(missing);
  ASSERT_FALSE(listed);
  EXPECT_NE(listed.error().find(missing.string()), std::string::npos) << listed.error();
}

TEST(FileListing, DeleteRemovesAFileAndRefusesMissingFilesAndFolders) {
  TempFolder temp;
  const fs::path file = temp.path() / "old.jpg";
  Touch(file);
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(fs::exists(file));
  // The file is already gone, and a second delete reports failure instead of passing as done.
  EXPECT_FALSE(DeleteFile(file));
  fs::create_directory(temp.path() / "Album");
  EXPECT_FALSE(DeleteFile(temp.path() / "Album"));
  EXPECT_TRUE(fs::exists(temp.path() / "Album"));
}

}  // namespace
}  // namespace pelko
