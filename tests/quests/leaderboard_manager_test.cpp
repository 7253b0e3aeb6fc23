/*
 * Tests a leaderboard kept in a JSON file: its ordering, its display, its callbacks and its
 * survival when the process dies in mid-save. The fixture points the process-wide folders at a
 * temporary directory before it creates the store and the board, then wires up a panel, a content
 * object and a row template. Tests plant or read the file directly to see each side of a load or
 * save on its own. The last one forks children that save without pause and kills them at random
 * moments.
 */
#include "quests/leaderboard_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/component_registration.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "platform/store/record_json.h"
#include "platform/widgets/label.h"
#include "quest_test_scene.h"
#include "services/save_and_load_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::LiveChildren;

struct LeaderboardTest : ::testing::Test {
  // Declared first, so it is destroyed last, after the engine that may still be using the folder.
  testing::TempFolder temp;
  Engine engine;
  SaveAndLoadManager* store = nullptr;
  LeaderboardManager* board = nullptr;
  int loads = 0;
  int saves = 0;

  LeaderboardTest() {
    RegisterAllComponents();
    PlatformInfo info = PlatformInfo::Current();
    info.platform = RuntimePlatform::OSXEditor;  // keeps no JSON data folder of the store's
    info.folders.persistentData = temp.path() / "persistent";
    info.folders.data = temp.path() / "app";
    info.folders.streamingAssets = temp.path() / "app" / "StreamingAssets";
    // Has to come before the store and board are created, so that their paths lead into the
    // temporary folder.
    PlatformInfo::SetCurrent(info);

    store = &GameObject::Create("Store").AddComponent<SaveAndLoadManager>();
    GameObject& root = GameObject::Create("Leaderboard");
    board = &root.AddComponent<LeaderboardManager>();
    board->leaderboard = &GameObject::Create("Panel", &root);
    board->leaderboardContent = &GameObject::Create("Content", board->leaderboard.Get());
    GameObject& row = GameObject::Create("Row", &root);
    row.SetActive(false);
    for (const char* name : {"Position", "Name", "Score"}) {
      GameObject::Create(name, &row).AddComponent<Label>();
    }
    board->leaderboardItemTemplate = &row;
    board->OnLoadCompleteCallback.Add([this] { ++loads; });
    board->OnSaveCompleteCallback.Add([this] { ++saves; });
    // Runs one frame once all references are set, so that start-up code finds a complete board.
    engine.Step(1 / 60.f);
  }

  fs::path File() const { return temp.path() / "persistent" / "leaderboard" / "data.json"; }

  void WriteTable(const std::string& json) {
    // An ofstream doesn't create missing folders, so without this the write would fail silently.
    fs::create_directories(File().parent_path());
    std::ofstream(File()) << json;
  }

  // Returns what the player would see, one string per row in display order, such as "1 Beto 30".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (GameObject* row : LiveChildren(*board->leaderboardContent)) {
      std::string text;
      for (const char* name : {"Position", "Name", "Score"}) {
        if (!text.empty()) text += " ";
        text += row->Find(name)->GetComponent<Label>()->text;
      }
      rows.push_back(text);
    }
    return rows;
  }
};

TEST_F(LeaderboardTest, ALoadedTableShowsItsRowsInScoreOrder) {
  WriteTable(R"({"scorings": [{"position": 0, "name": "Ana", "score": 10},
                              {"position": 1, "name": "Beto", "score": 30},
                              {"position": 2, "name": "Caro", "score": 20}]})");
  board->LoadLeaderboard();
  // The shown number is the rank by score counted from 1; the positions stored in the file, 0 to 2
  // in file order, don't affect it.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Beto 30", "2 Caro 20", "3 Ana 10"}));
  EXPECT_EQ(loads, 1);

  board->AddToLeaderboard("Dani", 15);
  const auto& table = board->leaderboardList.scorings;
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[2].name, "Dani");
  // The position is the number of entries held before the add, not a rank. The two agree here, but
  // in the saved table below Ana, added first, has position 0 and stands last.
  EXPECT_EQ(table[2].position, 3);
  EXPECT_EQ(Rows().size(), 3u);  // not redrawn until asked
}

TEST_F(LeaderboardTest, ASavedTableLoadsAgainInScoreOrder) {
  board->AddToLeaderboard("Ana", 10);
  board->AddToLeaderboard("Beto", 30);
  board->AddToLeaderboard("Caro", 20);
  board->SaveLeaderboard();
  EXPECT_EQ(saves, 1);
  Result<std::string> text = ReadTextFile(File());
  ASSERT_TRUE(text) << text.error();
  // Compares the exact text, so a change in field order, spacing or sorting shows up here.
  EXPECT_EQ(*text,
            R"({"scorings":[{"position":1,"name":"Beto","score":30},)"
            R"({"position":2,"name":"Caro","score":20},{"position":0,"name":"Ana","score":10}]})");

  // Emptied so that the rows can only come from the file.
  board->leaderboardList = {};
  board->LoadLeaderboard();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Beto 30", "2 Caro 20", "3 Ana 10"}));
}

TEST_F(LeaderboardTest, AMissingOrUnreadableFileLoadsAnEmptyTableSilently) {
  board->AddToLeaderboard("Ana", 10);
  // No file exists yet. The entry already in memory is dropped rather than kept, and no load
  // callback runs.
  board->LoadLeaderboard();
  EXPECT_TRUE(board->leaderboardList.scorings.empty());
  WriteTable(R"({"scorings": [{"name": )");
  board->LoadLeaderboard();
  EXPECT_TRUE(board->leaderboardList.scorings.empty());
  EXPECT_EQ(loads, 0);
}

TEST_F(LeaderboardTest, AFailedSaveCallsNothingBack) {
  fs::create_directories(temp.path() / "persistent");
  // A regular file in the folder's place makes the save fail for every user, whereas permission
  // bits would not stop root.
  std::ofstream(temp.path() / "persistent" / "leaderboard") << "a file where the folder goes";
  board->AddToLeaderboard("Ana", 10);
  board->SaveLeaderboard();
  EXPECT_EQ(store->CurrentSaveAndLoadState, SaveAndLoadState::Fail);
  EXPECT_EQ(saves, 0);
}

TEST_F(LeaderboardTest, ShowHideShowsThePanelAndHidesIt) {
  board->ShowHideLeaderboard(false);
  EXPECT_FALSE(board->leaderboard->activeSelf());
  board->ShowHideLeaderboard(true);
  EXPECT_TRUE(board->leaderboard->activeSelf());
}

// A child that loads the table, then grows it by one entry and saves it, for ever. Its
// first byte on `ready` says the load is done.
[[noreturn]] void SaveForEver(LeaderboardManager& board, int ready) {
  board.LoadLeaderboard();
  const char byte = 1;
  // The byte goes out only after the load, so the parent's kill can't land before it. _exit leaves
  // without running the test framework's exit handlers in the child.
  if (::write(ready, &byte, 1) != 1) ::_exit(2);
  for (int score = 0;; ++score) {
    board.AddToLeaderboard(std::string(120, 'n') + std::to_string(score), score);
    board.SaveLeaderboard();
  }
}

TEST_F(LeaderboardTest, KillsDuringSavesNeverTearOrLoseTheFile) {
  // The names alone come to 36,000 bytes, which gives each save a longer stretch in which a kill
  // can land.
  for (int i = 0; i < 300; ++i) board->AddToLeaderboard(std::string(120, 'a'), i);
  board->SaveLeaderboard();
  std::size_t entries = board->leaderboardList.scorings.size();

  // The fixed seed repeats the same delays on each run, though process scheduling still varies.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
  for (int kill = 0; kill < 200; ++kill) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      // The child works on its own copy of the board, so the parent's stays at 300 entries. It
      // loads the file first and so continues from what the previous child saved.
      SaveForEver(*board, pipe[1]);
    }
    ::close(pipe[1]);
    char byte = 0;
    // Blocks until the child has loaded. Since the parent closed its own write end, a child that
    // dies early gives end of file here instead of a hang.
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1) << "kill " << kill << ": the child did not start";
    ::close(pipe[0]);
    ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and ensures that it has stopped writing before the file is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    Result<std::string> text = ReadTextFile(File());
    ASSERT_TRUE(text) << "kill " << kill << ": " << text.error();
    Result<LeaderboardRoot> table = FromJson<LeaderboardRoot>(*text);
    ASSERT_TRUE(table) << "kill " << kill << ": torn file: " << table.error();
    // Every save holds at least what the child loaded: fewer entries is a lost save.
    ASSERT_GE(table->scorings.size(), entries) << "kill " << kill;
    // Raises the bar: the next child loads this many entries, so no later file may hold fewer.
    entries = table->scorings.size();
  }
  // Without this the test could pass with every child killed before its first save finished.
  EXPECT_GT(entries, 300u);  // the children did get saves through
}

}  // namespace
}  // namespace pelko
