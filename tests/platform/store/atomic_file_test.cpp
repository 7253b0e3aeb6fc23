/*
 * Exercises whole-file writes that go through a temporary beside the target, together with the
 * reads, folder creation and cleanup around them. The tests look at the folder as well as the
 * content, because a write must leave either the old or the new file and no temporary. Failures
 * are expected as returned errors that carry the path.
 */
#include "platform/store/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ModeOf;
using testing::TempFolder;

// Counts direct children only, dot files included, so a leftover hidden temporary raises the
// count.
int EntriesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFile, WriteReplacesTheContentAndSetsExactlyTheAskedMode) {
  TempFolder temp;
  const fs::path file = temp.path() / "data.json";
  ASSERT_TRUE(WriteFileAtomically(file, std::string_view("first, longer content"), 0644));
  EXPECT_EQ(ModeOf(file), 0644u);
  // The second text is shorter than the first, so a write over the old bytes without cutting the
  // file would leave a tail. Leaving out the mode also shows that the earlier 0644 is not
  // inherited.
  ASSERT_TRUE(WriteFileAtomically(file, std::string_view("second")));
  const Result<std::string> text = ReadTextFile(file);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "second");
  EXPECT_EQ(ModeOf(file), 0600u) << "owner-only unless asked otherwise";
  EXPECT_EQ(EntriesIn(temp.path()), 1) << "no temporary file may stay behind";
}

TEST(AtomicFile, WriteCutShortKeepsThePreviousContentAndLeavesNoTemporary) {
  TempFolder temp;
  const fs::path file = temp.path() / "scores.json";
  ASSERT_TRUE(WriteFileAtomically(file, std::string_view("{\"good\":1}")));
  // Declared outside the block so that the result outlives the size limit, which must be gone
  // before the checks run.
  Status cut;
  {
    FileSizeLimit limit(64);
    // 4096 bytes cannot fit under a limit of 64, so the write fails on the data itself, after the
    // good file already exists.
    cut = WriteFileAtomically(file, std::string(4096, 'x'));
  }
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.error().find(file.string()), std::string::npos) << cut.error();
  EXPECT_EQ(ReadTextFile(file).value_or("lost"), "{\"good\":1}");
  EXPECT_EQ(EntriesIn(temp.path()), 1);
}

TEST(AtomicFile, WriteIntoAMissingFolderFailsNamingTheFile) {
  TempFolder temp;
  const fs::path file = temp.path() / "missing" / "a.json";
  const Status written = WriteFileAtomically(file, std::string_view("x"));
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find(file.string()), std::string::npos) << written.error();
}

TEST(AtomicFile, ReadOfAMissingFileOrAFolderFailsNamingThePath) {
  TempFolder temp;
  // The second path is the temporary folder itself: it exists, yet reading it as a file must fail
  // too.
  for (const fs::path& path : {temp.path() / "absent.json", temp.path()}) {
    const Result<std::vector<std::uint8_t>> bytes = ReadBinaryFile(path);
    ASSERT_FALSE(bytes);
    EXPECT_NE(bytes.error().find(path.string()), std::string::npos) << bytes.error();
  }
}

TEST(AtomicFile, StaleTemporariesOfTheTargetAreRemovedAndOtherFilesKept) {
  TempFolder temp;
  const fs::path file = temp.path() / "prefs.json";
  // Only a leading dot, the target's own name and a six-character ending match. "short" has five
  // characters, and the .other.json temporary belongs to another target, which may still be in the
  // middle of a write.
  for (const char* name : {".prefs.json.tmp-abc123", ".prefs.json.tmp-zzzzzz", "other.json",
                           ".other.json.tmp-abc123", ".prefs.json.tmp-short"}) {
    std::ofstream(temp.path() / name) << "half";
  }
  RemoveStaleTemporaries(file);
  EXPECT_FALSE(fs::exists(temp.path() / ".prefs.json.tmp-abc123"));
  EXPECT_FALSE(fs::exists(temp.path() / ".prefs.json.tmp-zzzzzz"));
  EXPECT_TRUE(fs::exists(temp.path() / "other.json"));
  EXPECT_TRUE(fs::exists(temp.path() / ".other.json.tmp-abc123"));
  EXPECT_TRUE(fs::exists(temp.path() / ".prefs.json.tmp-short"));
}

TEST(AtomicFile, CreateFoldersMakesMissingParentsAndRefusesAFile) {
  TempFolder temp;
  EXPECT_TRUE(CreateFolders(temp.path() / "a" / "b" / "c"));
  EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b" / "c"));
  std::ofstream(temp.path() / "plain") << "x";
  // Something already exists at this path but it is a plain file, so existence alone must not
  // count as success.
  EXPECT_FALSE(CreateFolders(temp.path() / "plain"));
}

}  // namespace
}  // namespace pelko
