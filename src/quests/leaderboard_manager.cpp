/*
 * Keeps a score table in memory and moves it to and from the store with two coroutines. Each one
 * starts a store operation, then checks the store's state once a frame until it reaches an end
 * state. A load goes on to parse, sort, redraw and call back; a save only calls back. Adding an
 * entry sorts the table but leaves the rows as they are until ShowRows runs.
 */
#include "quests/leaderboard_manager.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/store/record_json.h"
#include "quests/view_rows.h"
#include "services/save_and_load_manager.h"

namespace pelko {

namespace {

// The states that end a wait. A state missing from this list would keep both coroutines waiting.
bool IsEndState(SaveAndLoadState state) {
  return state == SaveAndLoadState::Success || state == SaveAndLoadState::Fail ||
         state == SaveAndLoadState::NoDataForLoad;
}

}  // namespace

void LeaderboardManager::Start() {
  if (loadOnStart) LoadLeaderboard();
}

void LeaderboardManager::LoadLeaderboard() {
  StartRoutine(LoadLeaderboardProcess());
}

void LeaderboardManager::SaveLeaderboard() {
  StartRoutine(SaveLeaderboardProcess());
}

void LeaderboardManager::ShowHideLeaderboard(bool show) {
  GameObject* panel = leaderboard.Get();
  if (panel == nullptr) return;
  if (show) {
    panel->SetActive(true);
  } else if (auto* animator = panel->GetComponent<Animator>()) {
    // With an Animator the panel is only sent the "Hide" trigger and is not deactivated here;
    // without one it goes inactive at once.
    animator->SetTrigger("Hide");
  } else {
    panel->SetActive(false);
  }
}

void LeaderboardManager::OrderLeaderBoard() {
  // std::sort is not stable, so entries with equal scores may come out in any order among
  // themselves.
  std::sort(leaderboardList.scorings.begin(), leaderboardList.scorings.end(),
            [](const LeaderboardStructure& a, const LeaderboardStructure& b) {
              return a.score > b.score;
            });
}

void LeaderboardManager::AddToLeaderboard(const std::string& name, int score) {
  LeaderboardStructure entry;
  entry.position = static_cast<int>(leaderboardList.scorings.size());
  entry.name = name;
  entry.score = score;
  leaderboardList.scorings.push_back(std::move(entry));
  // Adding 320 to a table of 500 and 200 gives 500, 320, 200, so ShowRows numbers the new entry 2.
  OrderLeaderBoard();
}

void LeaderboardManager::ShowRows() {
  GameObject* content = leaderboardContent.Get();
  if (content == nullptr) return;
  // Old rows go before the template is checked, so a missing template leaves the list empty.
  DestroyChildren(*content);
  const GameObject* rowTemplate = leaderboardItemTemplate.Get();
  if (rowTemplate == nullptr) {
    Log::Error("Leaderboard: no row template");
    return;
  }
  for (std::size_t i = 0; i < leaderboardList.scorings.size(); ++i) {
    const LeaderboardStructure& entry = leaderboardList.scorings[i];
    GameObject& row = AddRowCopy(*rowTemplate, *content, i);
    // The number shown is the place in the sorted table, counted from 1, not the stored
    // `position`.
    SetRowText(row, "Position", std::to_string(i + 1), "Leaderboard");
    SetRowText(row, "Name", entry.name, "Leaderboard");
    SetRowText(row, "Score", std::to_string(entry.score), "Leaderboard");
  }
}

Routine LeaderboardManager::LoadLeaderboardProcess() {
  // Cleared before anything can fail, so entries that were not saved are lost when a load starts.
  leaderboardList = LeaderboardRoot{};
  Ref<SaveAndLoadManager> store = SaveAndLoadManager::Instance;
  if (!store) {
    Log::Error("Leaderboard: Need SaveAndLoadManager in the Scene");
    co_return;
  }
  store->LoadJson(saveAndLoadFolder, saveAndLoadFile, saveAndLoadPlace);
  while (store && !IsEndState(store->CurrentSaveAndLoadState)) co_await NextFrame();
  // The store is a Ref that is tested again after every wait, because it may be destroyed between
  // frames.
  if (!store || store->CurrentSaveAndLoadState != SaveAndLoadState::Success) co_return;
  if (Status parsed = ParseInto(store->currentJsonStringLoaded, leaderboardList); !parsed) {
    Log::Error("Leaderboard: the table {}/{} is unreadable: {}", saveAndLoadFolder, saveAndLoadFile,
               parsed.error());
    co_return;
  }
  OrderLeaderBoard();
  ShowRows();
  OnLoadCompleteCallback.Invoke();
}

Routine LeaderboardManager::SaveLeaderboardProcess() {
  Ref<SaveAndLoadManager> store = SaveAndLoadManager::Instance;
  if (!store) {
    Log::Error("Leaderboard: Need SaveAndLoadManager in the Scene");
    co_return;
  }
  // The table is turned into JSON before the wait, so entries added while the save is pending are
  // not in it.
  store->SaveJson(saveAndLoadFolder, saveAndLoadFile, ToJson(leaderboardList), true,
                  saveAndLoadPlace);
  while (store && !IsEndState(store->CurrentSaveAndLoadState)) co_await NextFrame();
  if (store && store->CurrentSaveAndLoadState == SaveAndLoadState::Success) {
    OnSaveCompleteCallback.Invoke();
  }
}

}  // namespace pelko
