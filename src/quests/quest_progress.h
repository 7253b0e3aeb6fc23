#pragma once
// What a reader has done on the quests, kept apart from the quest list itself so that a
// newer list in the app's resources still takes a reader's progress: items counted, step
// states and rewards claimed, matched back by quest and step id (items by position).
//
//   QuestProgress saved = QuestProgress::Of(manager->questsList);
//   store->SaveJson("quests", "progress", ToJson(saved), true, AssetsFolderType::PersistentData);
//   ...
//   saved.ApplyTo(list);   // before ShowQuestsInList

#include <boost/describe.hpp>
#include <vector>

#include "quests/quest_records.h"

namespace pelko {

struct QuestItemProgress {
  int current = 0;
  bool complete = false;
};
BOOST_DESCRIBE_STRUCT(QuestItemProgress, (), (current, complete))

struct QuestStepProgress {
  int id = 0;
  QuestState questState = QuestState::Unknown;
  std::vector<QuestItemProgress> items;
};
BOOST_DESCRIBE_STRUCT(QuestStepProgress, (), (id, questState, items))

struct QuestProgressEntry {
  int id = 0;
  bool rewardReceived = false;
  std::vector<QuestStepProgress> steps;
};
BOOST_DESCRIBE_STRUCT(QuestProgressEntry, (), (id, rewardReceived, steps))

struct QuestProgress {
  std::vector<QuestProgressEntry> quests;

  [[nodiscard]] static QuestProgress Of(const QuestsList& list);
  // Copies the saved state onto the quests and steps of `list` that have the same ids;
  // the rest keep what the list says.
  void ApplyTo(QuestsList& list) const;
};
BOOST_DESCRIBE_STRUCT(QuestProgress, (), (quests))

}  // namespace pelko
