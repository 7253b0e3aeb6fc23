#pragma once
// The quest manager holds the current quest list, builds the quest list and quest detail
// views from it, passes the views' requests on (a detail, a step start) to whoever drives
// the quests, and counts collected items towards a step's completion. It has no data
// source: the list arrives with ShowQuestsInList or as the scene's `questsList`.
//
//   manager->OnQuestStartCallback.Add(this, &Driver::OnStepStart);
//   manager->ShowQuestsInList(list, rowTemplate, quests);
//   manager->CheckQuest(0, 1, /*itemId=*/7, /*updateQuestDetail=*/true);
//
// Builds run to their end in one call; one requested while another runs (from code the
// build calls back into) is dropped. Quest and step indices outside the list are ignored
// with a log line. The views read the records through Instance by index; they keep none.

#include <boost/describe.hpp>

#include "platform/engine/callback_list.h"
#include "platform/engine/event_list.h"
#include "quests/quest_records.h"
#include "shell/manager_singleton.h"

namespace pelko {

using QuestListLoadCallback = CallbackList<>;
using QuestRequestShowDetailCallback = CallbackList<int>;
using QuestStartCallback = CallbackList<int, int>;
using QuestResultCallback = CallbackList<>;

class QuestsManager : public Manager<QuestsManager> {
 public:
  QuestListLoadCallback OnQuestListLoadCallback;
  QuestRequestShowDetailCallback OnQuestRequestShowDetailCallback;
  QuestStartCallback OnQuestStartCallback;
  QuestResultCallback OnQuestResultCallback;
  QuestState currenQuestState = QuestState::Unknown;
  QuestsList questsList;
  Ref<GameObject> detailContainer;
  EventList<> onReceiveReward;

  // One row per quest, copies of `itemTemplate` (which carries a QuestInList), under a
  // cleared `container`.
  void ShowQuestsInList(GameObject* container, const GameObject* itemTemplate, QuestsList quests);
  void RequestQuestDetail(int questIndex);
  // Sets up the QuestDetail of `questDetailContainer` (none: no view, the build still ends).
  void ShowStepDetail(int questIndex, GameObject* questDetailContainer);
  void StartQuest(int quest, int step);
  // Counts `itemId` (none when negative) on the step's items and completes the step once
  // all its items are; rebuilds the detail view when asked and there is one.
  void CheckQuest(int quest, int step, int itemId, bool updateQuestDetail);

  // The quest or step at those positions, or null (logged, naming `caller`).
  [[nodiscard]] QuestStructure* FindQuest(int quest, std::string_view caller);
  [[nodiscard]] QuestStep* FindStep(int quest, int step, std::string_view caller);

  BOOST_DESCRIBE_CLASS(QuestsManager, (),
                       (dontDestroyOnLoad, questsList, detailContainer, onReceiveReward,
                        RequestQuestDetail),
                       (), ())
};

}  // namespace pelko
