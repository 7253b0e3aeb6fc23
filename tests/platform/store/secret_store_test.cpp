/*
 * Tests how secrets are stored, replaced, deleted and kept on disk. The parameterized suite runs
 * the same steps on the memory store and the file store. The FileSecretStore tests then alter the
 * folder or the file behind the store's back and check what the next Get or Set does, often
 * through a second store on the same folder so that the answer must come from disk. The last test
 * covers how SecretStore::Open picks a backend from the settings.
 */
#include "platform/store/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ModeOf;
using testing::TempFolder;

// A missing key comes back quietly as nullopt, while a failed Get also marks the test as failed
// and then returns nullopt so the test can go on. Tests that expect an error therefore call Get
// directly.
std::optional<std::string> Read(SecretStore& store, std::string_view key) {
  Result<std::optional<std::string>> value = store.Get(key);
  EXPECT_TRUE(value) << value.error();
  return value ? *value : std::nullopt;
}

// Both stores keep the same promises.
class SecretStoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  // Any parameter other than "memory" gives the file store. Nothing here creates the "secrets"
  // folder, so the store has to cope with its absence.
  std::unique_ptr<SecretStore> Make() {
    if (GetParam() == "memory") return std::make_unique<MemorySecretStore>();
    return std::make_unique<FileSecretStore>(temp.path() / "secrets");
  }
  TempFolder temp;
};

TEST_P(SecretStoreContract, SetGetReplaceAndDeleteByKey) {
  std::unique_ptr<SecretStore> store = Make();
  EXPECT_EQ(Read(*store, "session.token"), std::nullopt);
  ASSERT_TRUE(store->Set("session.token", "abc"));
  ASSERT_TRUE(store->Set("other", "keep"));
  ASSERT_TRUE(store->Set("session.token", "def"));
  EXPECT_EQ(Read(*store, "session.token"), "def");
  ASSERT_TRUE(store->Delete("session.token"));
  // Deleting a key that was never set counts as success, so callers need not look it up first.
  ASSERT_TRUE(store->Delete("never.set"));
  EXPECT_EQ(Read(*store, "session.token"), std::nullopt);
  EXPECT_EQ(Read(*store, "other"), "keep");
}

INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values("memory", "file"));

TEST(FileSecretStore, FileIsOwnerOnlyInAnOwnerOnlyFolderAndSurvivesARestart) {
  TempFolder temp;
  const fs::path folder = temp.path() / "config" / "secrets";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms(0755));  // a folder someone made too open is tightened
  {
    // The block ends this store before the next one opens the folder, as a restart would.
    FileSecretStore store(folder);
    ASSERT_TRUE(store.Set("site.user_token", "t0k3n"));
  }
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(folder / "secrets.json"), 0600u);
  FileSecretStore again(folder);
  EXPECT_EQ(Read(again, "site.user_token"), "t0k3n");
}

TEST(FileSecretStore, AWriteCutShortKeepsTheEarlierSecrets) {
  TempFolder temp;
  FileSecretStore store(temp.path() / "secrets");
  ASSERT_TRUE(store.Set("a", "first"));
  Status cut;
  {
    // The limit lasts only for this block. The value of 4096 characters cannot fit under 32, so
    // Set fails, and the limit is gone again when the second store reads the folder.
    FileSizeLimit limit(32);
    cut = store.Set("b", std::string(4096, 'x'));
  }
  EXPECT_FALSE(cut);
  FileSecretStore again(temp.path() / "secrets");
  EXPECT_EQ(Read(again, "a"), "first");
  EXPECT_EQ(Read(again, "b"), std::nullopt);
}

TEST(FileSecretStore, ASymlinkInPlaceOfTheFileIsNeverReadThrough) {
  TempFolder temp;
  const fs::path folder = temp.path() / "secrets";
  fs::create_directory(folder, temp.path());
  fs::permissions(folder, fs::perms::owner_all);
  // The target is well-formed JSON holding the very key asked for, so a failed Get points to the
  // link being refused, not to bad content. The temporary stream closes at the end of the
  // statement, which puts the text on disk before the link is made.
  std::ofstream(temp.path() / "elsewhere.json") << R"({"a":"planted"})";
  fs::create_symlink(temp.path() / "elsewhere.json", folder / "secrets.json");
  FileSecretStore store(folder);
  EXPECT_FALSE(store.Get("a"));
  EXPECT_FALSE(store.Set("a", "mine"));
  std::ifstream planted(temp.path() / "elsewhere.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(planted), {}), R"({"a":"planted"})");
}

TEST(FileSecretStore, ALooseFileIsTightenedAndADamagedOneKeptAside) {
  TempFolder temp;
  const fs::path folder = temp.path() / "secrets";
  FileSecretStore store(folder);
  ASSERT_TRUE(store.Set("a", "1"));
  // Loose permissions alone do not make the file unreadable: Get still returns the value and sets
  // the mode back to 0600 on the way.
  fs::permissions(folder / "secrets.json", fs::perms(0644));
  EXPECT_EQ(Read(store, "a"), "1");
  EXPECT_EQ(ModeOf(folder / "secrets.json"), 0600u);

  // Cuts the JSON short under a live store. Get must report the damage rather than answer from
  // earlier reads, and the next Set starts a new file after moving the damaged one aside.
  std::ofstream(folder / "secrets.json") << "{\"a\":";
  EXPECT_FALSE(store.Get("a"));
  ASSERT_TRUE(store.Set("b", "2"));
  EXPECT_EQ(Read(store, "b"), "2");
  int asideCount = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("secrets.json.damaged-")) ++asideCount;
  }
  EXPECT_EQ(asideCount, 1);
}

TEST(FileSecretStore, AFifoInPlaceOfTheFileIsNeverWaitedOnAndIsKeptAside) {
  TempFolder temp;
  const fs::path folder = temp.path() / "secrets";
  FileSecretStore store(folder);
  ASSERT_TRUE(store.Set("a", "1"));
  fs::remove(folder / "secrets.json");
  ASSERT_EQ(::mkfifo((folder / "secrets.json").c_str(), 0600), 0);
  EXPECT_FALSE(store.Get("a"));  // a blocking open would wait here for a writer for ever
  ASSERT_TRUE(store.Set("b", "2"));
  EXPECT_EQ(Read(store, "b"), "2");
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("secrets.json.damaged-")) {
      ++aside;
      // What was kept aside is still a fifo, so it was not replaced by a copy of its contents.
      EXPECT_TRUE(entry.is_fifo());
    }
  }
  EXPECT_EQ(aside, 1);
}

TEST(SecretStore, OpenChoosesTheBackendAndSaysOnceWhenNoKeyringAnswers) {
  TempFolder temp;
  AppFolders folders;
  folders.config = temp.path() / "config";
  const auto open = [&](std::map<std::string, std::string> environment) {
    return SecretStore::Open(Settings(Settings::FixedEnvironment(std::move(environment))), folders);
  };
  Log::Capture log;
  Result<std::unique_ptr<SecretStore>> automatic = open({});
  ASSERT_TRUE(automatic) << automatic.error();
  EXPECT_EQ((*automatic)->Describe(), "file " + (folders.config / "secrets/secrets.json").string());
  EXPECT_TRUE(log.Contains("no keyring available"));
  // The second open builds its own Settings and its own store, so the memory of having announced
  // the fallback must be shared between calls. An unchanged line count shows it stayed silent.
  const std::size_t linesAfterFirst = log.Lines().size();
  ASSERT_TRUE(open({}));
  EXPECT_EQ(log.Lines().size(), linesAfterFirst) << "the fallback is announced once";

  Result<std::unique_ptr<SecretStore>> file = open({{"PELKO_SECRETS_BACKEND", "file"}});
  ASSERT_TRUE(file);
  EXPECT_TRUE((*file)->Describe().starts_with("file "));
  // Falling back to the file is only for the automatic choice. A keyring asked for by name that
  // does not answer is an error, and so is an unknown backend name.
  EXPECT_FALSE(open({{"PELKO_SECRETS_BACKEND", "keyring"}}));
  EXPECT_FALSE(open({{"PELKO_SECRETS_BACKEND", "vault"}}));
}

}  // namespace
}  // namespace pelko
