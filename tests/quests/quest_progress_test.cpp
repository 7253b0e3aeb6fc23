/*
 * Checks that the progress copied out of a quest list with Of can be written back by ApplyTo onto
 * a list built anew. The first test takes the progress through JSON on the way, and the second
 * applies it to a list whose steps and quests have changed since. Both start from the same two
 * quests, so that a difference at the end comes from the applied progress.
 */
#include "quests/quest_progress.h"

#include <gtest/gtest.h>

#include "platform/store/record_json.h"

namespace pelko {
namespace {

QuestsList TwoQuests() {
  QuestsList list;
  list.quests.resize(2);
  list.quests[0].id = 10;
  list.quests[0].questSteps.resize(2);
  list.quests[0].questSteps[0].id = 1;
  // The last two values are the current count and the complete flag, which are the part that
  // progress carries over.
  list.quests[0].questSteps[0].itemsNeeded = {{5, 3, 0, false}};
  list.quests[0].questSteps[1].id = 2;
  list.quests[1].id = 20;
  return list;
}

TEST(QuestProgress, ProgressSurvivesATripThroughJsonOntoAFreshList) {
  QuestsList played = TwoQuests();
  played.quests[0].rewardReceived = true;
  played.quests[0].questSteps[0].itemsNeeded[0] = {5, 3, 3, true};
  played.quests[0].questSteps[0].questState = QuestState::Complete;

  Result<QuestProgress> saved = FromJson<QuestProgress>(ToJson(QuestProgress::Of(played)));
  ASSERT_TRUE(saved) << saved.error();
  QuestsList fresh = TwoQuests();
  saved->ApplyTo(fresh);
  EXPECT_TRUE(fresh.quests[0].rewardReceived);
  EXPECT_EQ(fresh.quests[0].questSteps[0].questState, QuestState::Complete);
  EXPECT_EQ(fresh.quests[0].questSteps[0].itemsNeeded[0].current, 3);
  EXPECT_TRUE(fresh.quests[0].questSteps[0].itemsNeeded[0].complete);
  EXPECT_FALSE(fresh.quests[1].rewardReceived);
}

TEST(QuestProgress, ANewerListKeepsWhatItAddsAndDropsWhatItLost) {
  QuestsList played = TwoQuests();
  played.quests[0].questSteps[0].itemsNeeded[0].current = 2;
  const QuestProgress saved = QuestProgress::Of(played);

  QuestsList newer = TwoQuests();
  newer.quests[0].questSteps[0].id = 3;  // the old step 1 is gone
  newer.quests[0].questSteps[1].itemsNeeded = {{6, 1, 0, false}};
  // The saved quest 20 now has no counterpart; ApplyTo must skip it, not add it back, so the size
  // stays 1.
  newer.quests.erase(newer.quests.begin() + 1);
  saved.ApplyTo(newer);
  EXPECT_EQ(newer.quests[0].questSteps[0].itemsNeeded[0].current, 0);
  EXPECT_EQ(newer.quests[0].questSteps[1].itemsNeeded[0].current, 0);  // saved with no items
  ASSERT_EQ(newer.quests.size(), 1u);
}

}  // namespace
}  // namespace pelko
