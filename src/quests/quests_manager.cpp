/*
 * Holds the quest records, fills the list and detail views from them, and counts collected items.
 * The views read the records by index, so the records are put in place before any row is set up.
 * currenQuestState marks a view being built, and a show call arriving meanwhile is dropped. View
 * requests are passed on as callbacks for others to answer.
 */
#include "quests/quests_manager.h"

#include <algorithm>
#include <limits>

#include "platform/engine/log.h"
#include "quests/quest_views.h"
#include "quests/view_rows.h"

namespace pelko {

// A call dropped by the state check also discards the quests it brought. The state is Complete
// before the callback runs, so a listener may ask for a view.
void QuestsManager::ShowQuestsInList(GameObject* container, const GameObject* itemTemplate,
                                     QuestsList quests) {
  if (currenQuestState == QuestState::InProgress) return;
  questsList = std::move(quests);
  currenQuestState = QuestState::InProgress;
  if (container != nullptr) {
    DestroyChildren(*container);
    for (std::size_t i = 0; itemTemplate != nullptr && i < questsList.quests.size(); ++i) {
      GameObject& row = AddRowCopy(*itemTemplate, *container, i);
      if (auto* item = row.GetComponent<QuestInList>()) {
        item->Setup(static_cast<int>(i));
      } else {
        Log::Error("QuestsManager: the quest row template has no QuestInList");
      }
    }
    if (itemTemplate == nullptr && !questsList.quests.empty()) {
      Log::Error("QuestsManager: no quest row template to fill the list with");
    }
  } else {
    Log::Error("QuestsManager: no container for the quest list");
  }
  currenQuestState = QuestState::Complete;
  OnQuestListLoadCallback.Invoke();
}

void QuestsManager::RequestQuestDetail(int questIndex) {
  OnQuestRequestShowDetailCallback.Invoke(questIndex);
}

void QuestsManager::ShowStepDetail(int questIndex, GameObject* questDetailContainer) {
  if (currenQuestState == QuestState::InProgress) return;
  // Remembered so that CheckQuest can rebuild the same page later.
  detailContainer = questDetailContainer;
  currenQuestState = QuestState::InProgress;
  if (questDetailContainer != nullptr) {
    if (auto* detail = questDetailContainer->GetComponent<QuestDetail>()) {
      detail->Setup(questIndex);
    } else {
      Log::Error("QuestsManager: {} has no QuestDetail", questDetailContainer->name());
    }
  }
  currenQuestState = QuestState::Complete;
  OnQuestListLoadCallback.Invoke();
}

void QuestsManager::StartQuest(int quest, int step) {
  OnQuestStartCallback.Invoke(quest, step);
}

// Counts one item and then judges the step. An item at 2 of 3 becomes 3 and complete; the step
// follows once all its items are complete. A negative itemId counts nothing and just judges the
// flags as they are, and a step without items is complete at its first check. Nothing here takes a
// completion back.
void QuestsManager::CheckQuest(int quest, int step, int itemId, bool updateQuestDetail) {
  QuestStep* checked = FindStep(quest, step, "CheckQuest");
  if (checked == nullptr) return;
  if (itemId >= 0) {
    for (QuestItemNeeded& item : checked->itemsNeeded) {
      // Stops at the largest int, since going past it would be signed overflow.
      if (item.id == itemId && item.current < std::numeric_limits<int>::max()) ++item.current;
      if (item.current >= item.count) item.complete = true;
    }
  }
  const auto complete = std::count_if(checked->itemsNeeded.begin(), checked->itemsNeeded.end(),
                                      [](const QuestItemNeeded& item) { return item.complete; });
  if (static_cast<std::size_t>(complete) == checked->itemsNeeded.size()) {
    checked->questState = QuestState::Complete;
  }
  if (GameObject* detail = detailContainer.Get(); detail != nullptr && updateQuestDetail) {
    if (auto* view = detail->GetComponent<QuestDetail>()) view->Setup(quest);
  }
}

// The pointer leads into questsList and holds until ShowQuestsInList replaces the list, so don't
// keep it across a rebuild. The caller's name is used for the log alone.
QuestStructure* QuestsManager::FindQuest(int quest, std::string_view caller) {
  if (quest < 0 || static_cast<std::size_t>(quest) >= questsList.quests.size()) {
    Log::Warning("{}: no quest {} (the list has {})", caller, quest, questsList.quests.size());
    return nullptr;
  }
  return &questsList.quests[static_cast<std::size_t>(quest)];
}

// Checks the quest first, so a bad quest index is logged once, by FindQuest. The pointer has the
// same lifetime as the one from there.
QuestStep* QuestsManager::FindStep(int quest, int step, std::string_view caller) {
  QuestStructure* found = FindQuest(quest, caller);
  if (found == nullptr) return nullptr;
  if (step < 0 || static_cast<std::size_t>(step) >= found->questSteps.size()) {
    Log::Warning("{}: quest {} has no step {} (it has {})", caller, quest, step,
                 found->questSteps.size());
    return nullptr;
  }
  return &found->questSteps[static_cast<std::size_t>(step)];
}

}  // namespace pelko
