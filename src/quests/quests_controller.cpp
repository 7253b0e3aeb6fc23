/*
 * Connects the quest records with the stored progress, the views and the section navigation. Start
 * subscribes to the quest manager and loads the list, with the saved progress applied before
 * anything is shown. From then on the manager's records are the working copy: CollectItem changes
 * them through CheckQuest, saves, then rebuilds the views, while detail and step requests come
 * back through the manager's callbacks and end in OpenSection. Quests and steps are addressed by
 * their position in the list.
 */
#include "quests/quests_controller.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/store/record_json.h"
#include "quests/quest_progress.h"
#include "quests/quests_manager.h"
#include "services/save_and_load_manager.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {

void QuestsController::Start() {
  QuestsManager* quests = QuestsManager::Instance.Get();
  if (quests == nullptr) {
    Log::Error("Need QuestsManager in the Scene");
    return;
  }
  // Kept so that OnDestroy unsubscribes from this same manager.
  quests_ = quests;
  quests->OnQuestRequestShowDetailCallback.Add(this, &QuestsController::ShowDetail);
  quests->OnQuestStartCallback.Add(this, &QuestsController::StartStep);
  quests->onReceiveReward.AddListener(this, &QuestsController::OnRewardReceived);
  subscribed_ = true;
  LoadQuests(*quests);
}

void QuestsController::OnDestroy() {
  QuestsManager* quests = quests_.Get();
  if (quests == nullptr || !subscribed_) return;
  quests->OnQuestRequestShowDetailCallback.Remove(this, &QuestsController::ShowDetail);
  quests->OnQuestStartCallback.Remove(this, &QuestsController::StartStep);
  quests->onReceiveReward.RemoveListener(this, &QuestsController::OnRewardReceived);
}

// Builds the list in a local record and hands it over complete, because the rows are set up from
// the records as they stand at that moment. A failed list load is logged and still goes on to
// ShowQuestsInList, which then shows what the local list holds. Having no saved progress is not an
// error: the list keeps its built-in values.
void QuestsController::LoadQuests(QuestsManager& quests) {
  SaveAndLoadManager* store = SaveAndLoadManager::Instance.Get();
  if (store == nullptr) {
    Log::Error("Quests: Need SaveAndLoadManager in the Scene");
    return;
  }
  QuestsList list;
  store->LoadJson(questListFolder, questListFile, AssetsFolderType::Resources);
  if (store->CurrentSaveAndLoadState != SaveAndLoadState::Success) {
    Log::Error("Quests: no quest list {}/{}", questListFolder, questListFile);
  } else if (Status parsed = ParseInto(store->currentJsonStringLoaded, list); !parsed) {
    Log::Error("Quests: the quest list {}/{} is unreadable: {}", questListFolder, questListFile,
               parsed.error());
  }

  store->LoadJson(progressFolder, progressFile, AssetsFolderType::PersistentData);
  if (store->CurrentSaveAndLoadState == SaveAndLoadState::Success) {
    QuestProgress progress;
    if (Status parsed = ParseInto(store->currentJsonStringLoaded, progress); parsed) {
      progress.ApplyTo(list);
    } else {
      // Kept as it is on disk until the next change replaces it: nothing else is lost.
      Log::Error("Quests: the saved progress is unreadable, starting afresh: {}", parsed.error());
    }
  }
  quests.ShowQuestsInList(listContainer.Get(), listItemTemplate.Get(), std::move(list));
}

void QuestsController::RefreshViews() {
  QuestsManager* quests = quests_.Get();
  if (quests == nullptr) return;
  // The list is passed by value, so the manager receives a copy and can safely replace its own
  // records with it.
  quests->ShowQuestsInList(listContainer.Get(), listItemTemplate.Get(), quests->questsList);
  if (shownDetail_ >= 0) quests->ShowStepDetail(shownDetail_, detailView.Get());
}

// The index is checked before it is stored, because RefreshViews rebuilds whatever detail
// shownDetail_ names. The page is filled before its section opens.
void QuestsController::ShowDetail(int questIndex) {
  QuestsManager* quests = quests_.Get();
  if (quests == nullptr || quests->FindQuest(questIndex, "Quest detail") == nullptr) return;
  shownDetail_ = questIndex;
  quests->ShowStepDetail(questIndex, detailView.Get());
  OpenSection(detailSection.Get());
}

void QuestsController::StartStep(int quest, int step) {
  QuestsManager* quests = quests_.Get();
  const QuestStep* started =
      quests != nullptr ? quests->FindStep(quest, step, "Step start") : nullptr;
  if (started == nullptr) return;
  // The quiz test comes first, so a step that asks for a quiz item opens the quiz even when useAR
  // is set.
  if (IsQuizStep(quest, step)) {
    OpenSection(quizSection.Get());
  } else if (started->useAR) {
    const auto* navigation = NavigateSectionsManager::Instance.Get();
    // The navigation gives a negative id for a section it does not have.
    const bool hasAr = navigation != nullptr && navigation->SectionIdOf(arSection.Get()) >= 0;
    OpenSection(hasAr ? arSection.Get() : homeSection.Get());
  } else {
    Log::Info("Quests: step {} of quest {} needs nothing the app opens", step, quest);
  }
}

bool QuestsController::IsQuizStep(int quest, int step) const {
  QuestsManager* quests = quests_.Get();
  const QuestStep* found =
      quests != nullptr ? quests->FindStep(quest, step, "Step start") : nullptr;
  if (found == nullptr) return false;
  return std::any_of(found->itemsNeeded.begin(), found->itemsNeeded.end(),
                     [this](const QuestItemNeeded& item) {
                       return item.id == quizAnswerItemId || item.id == quizRoundItemId;
                     });
}

// Walks the records by index because CheckQuest takes positions. Negative ids are refused, as
// CheckQuest counts nothing for them. With item 100 asked by two unfinished steps at 1 of 3 and 0
// of 5, one call brings them to 2 of 3 and 1 of 5, followed by a single save and a single rebuild.
void QuestsController::CollectItem(int itemId) {
  QuestsManager* quests = quests_.Get();
  if (quests == nullptr || itemId < 0) return;
  bool counted = false;
  for (std::size_t q = 0; q < quests->questsList.quests.size(); ++q) {
    const auto& steps = quests->questsList.quests[q].questSteps;
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const QuestStep& step = steps[s];
      // An item already complete does not count as asked for, so collecting more of it causes no
      // save.
      const bool asks = std::any_of(
          step.itemsNeeded.begin(), step.itemsNeeded.end(),
          [itemId](const QuestItemNeeded& item) { return item.id == itemId && !item.complete; });
      if (step.questState == QuestState::Complete || !asks) continue;
      // The false leaves the detail page alone here; RefreshViews rebuilds it once after the loop.
      quests->CheckQuest(static_cast<int>(q), static_cast<int>(s), itemId, false);
      counted = true;
    }
  }
  if (!counted) return;
  SaveProgress();
  RefreshViews();
}

void QuestsController::OnRewardReceived() {
  SaveProgress();
  // The row has already swapped its button; rebuilding it now would destroy the row whose
  // answer handler is still running.
}

// Stores the progress extracted from the records, not the quest list itself. A failed save is
// logged and the records in memory keep the change, so the next save includes it.
void QuestsController::SaveProgress() {
  QuestsManager* quests = quests_.Get();
  SaveAndLoadManager* store = SaveAndLoadManager::Instance.Get();
  if (quests == nullptr || store == nullptr) return;
  store->SaveJson(progressFolder, progressFile, ToJson(QuestProgress::Of(quests->questsList)), true,
                  AssetsFolderType::PersistentData);
  if (store->CurrentSaveAndLoadState != SaveAndLoadState::Success) {
    Log::Error("Quests: the progress could not be saved");
  }
}

void QuestsController::OpenSection(const GameObject* section) {
  NavigateSectionsManager* navigation = NavigateSectionsManager::Instance.Get();
  if (navigation == nullptr) {
    Log::Warning("Quests: no section navigation to open a section");
    return;
  }
  const int id = navigation->SectionIdOf(section);
  if (id < 0) {
    Log::Warning("Quests: no section of the navigation shows {}",
                 section != nullptr ? section->name() : std::string("(none)"));
    return;
  }
  navigation->ShowSection(id, false);
}

}  // namespace pelko
