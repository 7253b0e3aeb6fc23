/*
 * Copies the reader's state out of a quest list into small records, and later back onto a list
 * that may have changed. Of keeps everything in list order; ApplyTo starts from the target list
 * and looks up each saved quest and step by id, so saved entries without a match are ignored.
 */
#include "quests/quest_progress.h"

#include <algorithm>

namespace pelko {

namespace {

template <typename T>
const T* FindById(const std::vector<T>& entries, int id) {
  // A linear search in which the first entry wins if an id occurs twice. The pointer is into
  // `entries` and lasts only while that vector is unchanged.
  auto it = std::find_if(entries.begin(), entries.end(), [id](const T& e) { return e.id == id; });
  return it != entries.end() ? &*it : nullptr;
}

}  // namespace

QuestProgress QuestProgress::Of(const QuestsList& list) {
  QuestProgress progress;
  for (const QuestStructure& quest : list.quests) {
    QuestProgressEntry entry{quest.id, quest.rewardReceived, {}};
    for (const QuestStep& step : quest.questSteps) {
      QuestStepProgress saved{step.id, step.questState, {}};
      for (const QuestItemNeeded& item : step.itemsNeeded) {
        saved.items.push_back({item.current, item.complete});
      }
      entry.steps.push_back(std::move(saved));
    }
    progress.quests.push_back(std::move(entry));
  }
  return progress;
}

void QuestProgress::ApplyTo(QuestsList& list) const {
  for (QuestStructure& quest : list.quests) {
    const QuestProgressEntry* saved = FindById(quests, quest.id);
    if (saved == nullptr) continue;
    quest.rewardReceived = saved->rewardReceived;
    for (QuestStep& step : quest.questSteps) {
      const QuestStepProgress* savedStep = FindById(saved->steps, step.id);
      if (savedStep == nullptr) continue;
      step.questState = savedStep->questState;
      // Items are paired by position, so the shorter list sets the limit: with 3 items now and 2
      // saved, the third keeps its listed values.
      const std::size_t items = std::min(step.itemsNeeded.size(), savedStep->items.size());
      for (std::size_t i = 0; i < items; ++i) {
        step.itemsNeeded[i].current = savedStep->items[i].current;
        step.itemsNeeded[i].complete = savedStep->items[i].complete;
      }
    }
  }
}

}  // namespace pelko
