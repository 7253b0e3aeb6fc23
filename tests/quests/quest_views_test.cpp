/*
 * Checks what the quest rows and the detail page show and what their buttons set off. The manager
 * receives a quest list, the views are filled from it by index, and pressing a button comes back
 * through the manager's callbacks or through the message box. Destroyed objects may need a frame
 * to go away, so tests that rebuild a view run the engine once before they count again.
 */
#include "quests/quest_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quest_test_scene.h"

namespace pelko {
namespace {

using testing::ChildNames;
using testing::LiveChildren;
using testing::QuestTestScene;

// The scene is a base class, so its members can be used by name in the tests, and a new one is
// built for each test.
struct QuestViewsTest : ::testing::Test, QuestTestScene {
  // Looks the row up anew on each call, so after a rebuild it gives the new row; at throws when
  // there is no such row.
  QuestInList& Row(std::size_t index) {
    return *LiveChildren(*list).at(index)->GetComponent<QuestInList>();
  }
  void ShowList() { manager->ShowQuestsInList(list, rowTemplate, Quests()); }
};

TEST_F(QuestViewsTest, StepMarkersAreNamedByIndexAndTintedByState) {
  ShowList();
  GameObject& steps = *Row(0).stepsReference;
  EXPECT_EQ(ChildNames(steps), (std::vector<std::string>{"StepImage0", "StepImage1", "StepImage2",
                                                         "StepImage3", "StepImage4"}));
  // Complete is the one state with a tint of its own: in progress, unknown and waiting steps share
  // the default colour.
  const std::vector<Color> tints = {kComplete, kDefault, kComplete, kDefault, kDefault};
  for (std::size_t i = 0; i < tints.size(); ++i) {
    const Image* marker = LiveChildren(steps)[i]->GetComponent<Image>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->color, tints[i]) << i;
    ASSERT_TRUE(marker->sprite);
    EXPECT_EQ(marker->sprite->rect.width, 6);  // the star's native size
  }
  // A rebuild replaces the markers instead of adding to them.
  Row(0).Setup(0);
  // Lets a frame pass so that the replaced markers are gone; markers that piled up would give ten
  // here.
  engine.Step(1 / 60.f);
  EXPECT_EQ(LiveChildren(steps).size(), 5u);
}

TEST_F(QuestViewsTest, RowsShowTextsIconAndCompletion) {
  ShowList();
  QuestInList& first = Row(0);
  EXPECT_EQ(first.name->text, "Cazadores de páginas");
  EXPECT_EQ(first.description->text, "Encuentra las páginas mágicas");
  EXPECT_TRUE(first.icon->gameObject().activeSelf());
  EXPECT_TRUE(first.icon->sprite);
  EXPECT_FALSE(first.questComplete->activeSelf());
  EXPECT_TRUE(first.buttonReceiveReward->gameObject().activeSelf());
  EXPECT_FALSE(first.receivedReward->activeSelf());

  // No steps: complete at once; no icon: hidden; reward claimed before: shown as claimed.
  QuestInList& second = Row(1);
  EXPECT_TRUE(LiveChildren(*second.stepsReference).empty());
  EXPECT_TRUE(second.questComplete->activeSelf());
  EXPECT_FALSE(second.icon->gameObject().activeSelf());
  EXPECT_FALSE(second.buttonReceiveReward->gameObject().activeSelf());
  EXPECT_TRUE(second.receivedReward->activeSelf());
}

TEST_F(QuestViewsTest, TheDetailButtonAsksForThatQuestsDetail) {
  std::vector<int> asked;
  manager->OnQuestRequestShowDetailCallback.Add([&](int quest) { asked.push_back(quest); });
  ShowList();
  // Pressed in reverse order, so that the expected {1, 0} proves each button passes on its own
  // row's index and not a running count.
  Row(1).showQuestDetail->Press();
  Row(0).showQuestDetail->Press();
  EXPECT_EQ(asked, (std::vector<int>{1, 0}));
}

TEST_F(QuestViewsTest, TheRewardAnswerIsReadFromTheMessageBoxState) {
  int rewards = 0;
  manager->onReceiveReward.AddListener([&] { ++rewards; });
  ShowList();
  QuestInList& row = Row(0);

  row.buttonReceiveReward->Press();
  EXPECT_EQ(box->title->text, "Premio");
  EXPECT_EQ(box->alertContent->text, "¿Quieres tu premio?");
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  // A refusal changes nothing in the quest and leaves the reward button in place, so the same row
  // can ask again below. The row must also take its handler off the box, or the next answer would
  // reach it twice.
  box->NoButton();
  EXPECT_FALSE(manager->questsList.quests[0].rewardReceived);
  EXPECT_TRUE(row.buttonReceiveReward->gameObject().activeSelf());
  EXPECT_FALSE(row.receivedReward->activeSelf());
  EXPECT_TRUE(box->OnTwoOptionsMessageCallback.empty());

  row.buttonReceiveReward->Press();
  box->YesButton();
  // The claim is written to the manager's list and not just shown in the row, so a later rebuild
  // would still see it.
  EXPECT_TRUE(manager->questsList.quests[0].rewardReceived);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(row.buttonReceiveReward->gameObject().activeSelf());
  EXPECT_TRUE(row.receivedReward->activeSelf());
  EXPECT_TRUE(box->OnTwoOptionsMessageCallback.empty());
}

TEST_F(QuestViewsTest, ARowRebuiltWhileItsQuestionIsOpenIsNotCalledBack) {
  int rewards = 0;
  manager->onReceiveReward.AddListener([&] { ++rewards; });
  ShowList();
  Row(0).buttonReceiveReward->Press();
  Row(0).buttonReceiveReward->Press();  // asked again: still one answer handler
  EXPECT_EQ(box->OnTwoOptionsMessageCallback.size(), 1u);
  // Rebuilding removes the row that waits for an answer. Its handler has to leave the box with it;
  // otherwise the Yes below would call into a destroyed row and grant a reward.
  ShowList();
  engine.Step(1 / 60.f);  // the old rows are gone
  EXPECT_TRUE(box->OnTwoOptionsMessageCallback.empty());
  box->YesButton();
  EXPECT_EQ(rewards, 0);
}

TEST_F(QuestViewsTest, TheDetailCountsDoneStepsAndHasARowPerStep) {
  // Setup takes just an index and reads the quest from the manager, so the list has to be there
  // first.
  manager->questsList = Quests();
  detail->Setup(0);
  EXPECT_EQ(detail->stepsCount->text, "2/5");
  EXPECT_EQ(detail->name->text, "Cazadores de páginas");
  EXPECT_FALSE(detail->headerImage->gameObject().activeSelf());
  EXPECT_FALSE(detail->completeMessage->activeSelf());
  EXPECT_EQ(LiveChildren(*detail->stepsReference).size(), 5u);
  EXPECT_EQ(LiveChildren(*detail->stepsListContainer).size(), 5u);

  // The same page is filled a second time, now with the quest without steps: the five rows and
  // five markers of quest 0 must go, and zero of zero steps counts as complete.
  detail->Setup(1);
  engine.Step(1 / 60.f);
  EXPECT_EQ(detail->stepsCount->text, "0/0");
  EXPECT_TRUE(detail->completeMessage->activeSelf());
  EXPECT_TRUE(LiveChildren(*detail->stepsListContainer).empty());
  EXPECT_TRUE(LiveChildren(*detail->stepsReference).empty());
}

TEST_F(QuestViewsTest, OnlyUnfinishedStepsCanBeStarted) {
  std::vector<std::pair<int, int>> starts;
  manager->OnQuestStartCallback.Add([&](int quest, int step) { starts.emplace_back(quest, step); });
  manager->questsList = Quests();
  detail->Setup(0);
  const std::vector<GameObject*> rows = LiveChildren(*detail->stepsListContainer);
  // The buttons of complete steps are pressed too, but they must start nothing, which is why 0 and
  // 2 are missing from the expected pairs.
  for (GameObject* row : rows) row->GetComponent<QuestStepInList>()->stepButton->Press();
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{0, 1}, {0, 3}, {0, 4}}));

  // Gives the width of the picture on a row's step button, which tells the 9 pixel done picture
  // from the 8 pixel start picture.
  const auto picture = [](GameObject* row) {
    return row->GetComponent<QuestStepInList>()
        ->stepButton->gameObject()
        .GetComponent<Image>()
        ->sprite->rect.width;
  };
  EXPECT_EQ(picture(rows[0]), 9);  // complete
  EXPECT_EQ(picture(rows[1]), 8);  // to start
}

TEST_F(QuestViewsTest, AStepWithoutItsPictureHidesItsButton) {
  QuestsList quests = Quests();
  // Step 0 is complete and has no path for its picture, while step 1 is unfinished and names a
  // file that does not exist. Both must hide the button, and step 2, whose picture is there, shows
  // that the other rows are not affected.
  quests.quests[0].questSteps[0].completeIcon.clear();
  quests.quests[0].questSteps[1].startIcon = "images/missing";
  manager->questsList = quests;
  detail->Setup(0);
  const std::vector<GameObject*> rows = LiveChildren(*detail->stepsListContainer);
  EXPECT_FALSE(rows[0]->GetComponent<QuestStepInList>()->stepButton->gameObject().activeSelf());
  EXPECT_FALSE(rows[1]->GetComponent<QuestStepInList>()->stepButton->gameObject().activeSelf());
  EXPECT_TRUE(rows[2]->GetComponent<QuestStepInList>()->stepButton->gameObject().activeSelf());
}

}  // namespace
}  // namespace pelko
