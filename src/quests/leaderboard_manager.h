#pragma once
// A local high-score table: loaded from a JSON file, sorted by score (highest first), shown
// as one row per entry in a scroll list, grown by AddToLeaderboard and saved back. The file
// is `saveAndLoadFolder`/`saveAndLoadFile` (.json) in the app's persistent data folder,
// written atomically through the store, so a crash mid-save keeps the previous table.
//
//   board->OnLoadCompleteCallback.Add([] { ... });
//   board->LoadLeaderboard();               // rows rebuilt once the store answers
//   board->AddToLeaderboard("Ana", 320);    // sorted in memory; nothing drawn or saved
//   board->SaveLeaderboard();
//
// A missing or unreadable file ends the load with an empty table and no callback; a failed
// save calls nothing back. Both wait on the store's shared state, so don't start one while
// the other waits.

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/callback_list.h"
#include "platform/engine/math.h"
#include "platform/store/platform_info.h"
#include "shell/manager_singleton.h"

namespace pelko {

struct LeaderboardStructure {
  int position = 0;  // entries the table had when this one was added; not shown
  std::string name;
  int score = 0;
};
BOOST_DESCRIBE_STRUCT(LeaderboardStructure, (), (position, name, score))

struct LeaderboardRoot {
  std::vector<LeaderboardStructure> scorings;
};
BOOST_DESCRIBE_STRUCT(LeaderboardRoot, (), (scorings))

using LoadCompleteCallback = CallbackList<>;
using SaveCompleteCallback = CallbackList<>;

class LeaderboardManager : public Manager<LeaderboardManager> {
 public:
  LoadCompleteCallback OnLoadCompleteCallback;
  SaveCompleteCallback OnSaveCompleteCallback;
  Ref<GameObject> leaderboard;
  Ref<GameObject> leaderboardContent;
  Ref<GameObject> leaderboardItemTemplate;
  std::vector<Color> leaderboardItemBackgroundColors;
  std::string saveAndLoadFolder = "leaderboard";
  std::string saveAndLoadFile = "data";
  LeaderboardRoot leaderboardList;
  // Where the table lives: the persistent data folder, writable on every platform.
  AssetsFolderType saveAndLoadPlace = AssetsFolderType::PersistentData;
  bool loadOnStart = false;

  void LoadLeaderboard();
  void ShowHideLeaderboard(bool show);
  void OrderLeaderBoard();
  void AddToLeaderboard(const std::string& name, int score);
  void SaveLeaderboard();
  // Rebuilds the rows from the table in memory (the load does it too).
  void ShowRows();

  BOOST_DESCRIBE_CLASS(LeaderboardManager, (),
                       (dontDestroyOnLoad, leaderboard, leaderboardContent, leaderboardItemTemplate,
                        leaderboardItemBackgroundColors, saveAndLoadFolder, saveAndLoadFile,
                        saveAndLoadPlace, loadOnStart, LoadLeaderboard, ShowHideLeaderboard,
                        OrderLeaderBoard, SaveLeaderboard, ShowRows),
                       (), ())

 protected:
  void Start() override;

 private:
  Routine LoadLeaderboardProcess();
  Routine SaveLeaderboardProcess();
};

}  // namespace pelko
