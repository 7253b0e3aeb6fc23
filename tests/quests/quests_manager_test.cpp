/*
 * Drives a QuestsManager through its public calls and reads back the quest data, callbacks and
 * list rows it leaves. A table of cases runs item checks against one step; the later fixture adds
 * a list, a row template and a detail panel and tests how they are built. Builds share
 * currenQuestState, which works as a gate: one asked for while it reads InProgress is dropped, and
 * a finished one sets Complete and raises OnQuestListLoadCallback.
 */
#include "quests/quests_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "quest_test_scene.h"

namespace pelko {
namespace {

using testing::LiveChildren;
using testing::QuestTestScene;

// One step's items, the ids checked against it, and the outcome. An item reads id, needed count,
// current, complete; currents and completes run parallel to items, so the three need equal
// lengths.
struct CheckCase {
  std::string name;
  std::vector<QuestItemNeeded> items;
  std::vector<int> checks;  // item ids, in order
  std::vector<int> currents;
  std::vector<bool> completes;
  bool stepComplete;
  friend void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }
};

// Two checks of 7 against {7, 3, 0, false} raise current from 0 to 2, below the needed 3, so item
// and step stay open. An id of -1 completes a step whose items are already done, but unlike an
// unrelated id such as 9 it does not mark a reached item complete.
const std::vector<CheckCase> kCheckCases = {
    {"ThreeMatchingChecksCompleteACountOfThree", {{7, 3, 0, false}}, {7, 7, 7}, {3}, {true}, true},
    {"TwoOfThreeLeaveTheStepOpen", {{7, 3, 0, false}}, {7, 7}, {2}, {false}, false},
    {"CurrentIsNotCappedAtCount", {{7, 1, 0, false}}, {7, 7}, {2}, {true}, true},
    {"OtherIdsCountNothing", {{7, 1, 0, false}}, {8}, {0}, {false}, false},
    {"MinusOneCompletesAStepWhoseItemsAreDone", {{7, 1, 1, true}}, {-1}, {1}, {true}, true},
    {"MinusOneMarksNothingComplete", {{7, 1, 1, false}}, {-1}, {1}, {false}, false},
    {"ACheckOfAnyIdMarksReachedItems",
     {{7, 1, 1, false}, {8, 0, 0, false}},
     {9},
     {1, 0},
     {true, true},
     true},
    {"OneCheckCountsTwoItemsOfTheSameId",
     {{5, 1, 0, false}, {5, 2, 0, false}},
     {5},
     {1, 1},
     {true, false},
     false},
    {"AStepWithoutItemsCompletesOnAnyCheck", {}, {-1}, {}, {}, true},
};

class CheckQuestTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckQuestTest, CountsItemsAndCompletesTheStep) {
  const CheckCase& c = GetParam();
  Engine engine;
  auto& manager = GameObject::Create("Quests").AddComponent<QuestsManager>();
  manager.questsList.quests.resize(1);
  manager.questsList.quests[0].questSteps.resize(2);
  // Taken after both resizes, because growing either vector would leave the reference dangling.
  QuestStep& step = manager.questsList.quests[0].questSteps[1];
  step.itemsNeeded = c.items;
  for (int id : c.checks) manager.CheckQuest(0, 1, id, false);

  ASSERT_EQ(step.itemsNeeded.size(), c.currents.size());
  for (std::size_t i = 0; i < c.currents.size(); ++i) {
    EXPECT_EQ(step.itemsNeeded[i].current, c.currents[i]) << "item " << i;
    EXPECT_EQ(step.itemsNeeded[i].complete, c.completes[i]) << "item " << i;
  }
  EXPECT_EQ(step.questState == QuestState::Complete, c.stepComplete);
  // Nothing but the checked step changes.
  EXPECT_EQ(manager.questsList.quests[0].questSteps[0].questState, QuestState::Unknown);
  EXPECT_EQ(manager.questsList.quests[0].questState, QuestState::Unknown);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CheckQuestTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& test) { return test.param.name; });

TEST(QuestsManager, IndicesOutsideTheListsAreIgnoredWithALogLine) {
  Engine engine;
  auto& manager = GameObject::Create("Quests").AddComponent<QuestsManager>();
  manager.questsList.quests.resize(1);
  manager.questsList.quests[0].questSteps.resize(1);
  manager.questsList.quests[0].questSteps[0].itemsNeeded = {{1, 1, 0, false}};
  Log::Capture log;
  // Each pair puts one index just outside its list of length 1. Id 1 matches the only item, so a
  // call that got through would raise current to 1.
  for (auto [quest, step] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    manager.CheckQuest(quest, step, 1, true);
  }
  EXPECT_EQ(manager.questsList.quests[0].questSteps[0].itemsNeeded[0].current, 0);
  EXPECT_TRUE(log.Contains("no quest 1"));
  EXPECT_TRUE(log.Contains("has no step -1"));
}

TEST(QuestsManager, PassesDetailAndStartRequestsOn) {
  Engine engine;
  auto& manager = GameObject::Create("Quests").AddComponent<QuestsManager>();
  std::vector<int> details;
  std::vector<std::pair<int, int>> starts;
  manager.OnQuestRequestShowDetailCallback.Add([&](int quest) { details.push_back(quest); });
  manager.OnQuestStartCallback.Add([&](int quest, int step) { starts.emplace_back(quest, step); });
  // The quest list is empty here, so these numbers are passed on without a range check.
  manager.RequestQuestDetail(2);
  manager.StartQuest(1, 3);
  EXPECT_EQ(details, std::vector<int>{2});
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{1, 3}}));
}

struct QuestsManagerBuildTest : ::testing::Test, QuestTestScene {
  int loads = 0;
  QuestsManagerBuildTest() {
    manager->OnQuestListLoadCallback.Add([this] { ++loads; });
  }
};

TEST_F(QuestsManagerBuildTest, TheListHasOneShownRowPerQuestSetUpWithItsIndex) {
  // Stands for a row of an earlier build; the count of two below holds only if the build removes
  // it.
  GameObject::Create("Stale", list);
  manager->ShowQuestsInList(list, rowTemplate, Quests());
  const std::vector<GameObject*> rows = LiveChildren(*list);
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i]->activeSelf());
    EXPECT_EQ(rows[i]->transform().localScale, Vec3::One());
    EXPECT_EQ(rows[i]->transform().localPosition, Vec3{});
    EXPECT_EQ(rows[i]->GetComponent<QuestInList>()->currentQuestIndex, static_cast<int>(i));
  }
  EXPECT_EQ(manager->currenQuestState, QuestState::Complete);
  EXPECT_EQ(loads, 1);

  manager->ShowQuestsInList(list, rowTemplate, QuestsList{});
  EXPECT_TRUE(LiveChildren(*list).empty());
  EXPECT_TRUE(manager->questsList.quests.empty());
  EXPECT_EQ(loads, 2);
}

TEST_F(QuestsManagerBuildTest, ABuildRequestedWhileOneRunsIsDropped) {
  // Set by hand because a build finishes within its own call and leaves no moment to interrupt it.
  manager->currenQuestState = QuestState::InProgress;
  manager->ShowQuestsInList(list, rowTemplate, Quests());
  manager->ShowStepDetail(0, &detail->gameObject());
  EXPECT_TRUE(manager->questsList.quests.empty());
  EXPECT_TRUE(LiveChildren(*list).empty());
  EXPECT_FALSE(manager->detailContainer);
  EXPECT_EQ(loads, 0);
}

TEST_F(QuestsManagerBuildTest, ADetailWithoutAContainerStillCompletesTheBuild) {
  manager->questsList = Quests();
  // If the state stayed InProgress after a null container, later builds would be dropped.
  manager->ShowStepDetail(0, nullptr);
  EXPECT_EQ(manager->currenQuestState, QuestState::Complete);
  EXPECT_EQ(loads, 1);
}

TEST_F(QuestsManagerBuildTest, ACheckRebuildsTheDetailOnlyWhenAsked) {
  manager->questsList = Quests();
  manager->ShowStepDetail(0, &detail->gameObject());
  EXPECT_EQ(detail->stepsCount->text, "2/5");
  manager->CheckQuest(0, 4, 7, false);
  manager->CheckQuest(0, 4, 7, false);
  EXPECT_EQ(detail->stepsCount->text, "2/5");
  EXPECT_EQ(manager->questsList.quests[0].questSteps[4].questState, QuestState::Complete);
  // Minus one adds to no item; it serves to rebuild the detail in the container that
  // ShowStepDetail remembered, which now counts 3 of 5 steps done.
  manager->CheckQuest(0, 4, -1, true);
  EXPECT_EQ(detail->stepsCount->text, "3/5");
}

}  // namespace
}  // namespace pelko
