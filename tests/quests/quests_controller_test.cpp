/*
 * Drives the quests through the app's own scene: starting steps, collecting items and saving
 * progress to a file. Folders are redirected to a temporary place and an earlier progress file is
 * written there before the scene is created, so a test can choose what the app finds when it
 * starts. After that the tests call the controller and look at the section opened, the manager's
 * list or the file on disk.
 */
#include "quests/quests_controller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "accounts/account_manager.h"
#include "app/app_scene_driver.h"
#include "platform/store/atomic_file.h"
#include "platform/store/platform_info.h"
#include "quests/quests_manager.h"
#include "quests/quiz_round.h"
#include "shell/navigate_sections_manager.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// The app's folders in a fresh temporary folder, set before the scene wakes.
struct AppFoldersInTemp {
  testing::TempFolder temp;
  // Writes a progress file when text is given; otherwise the app starts with no saved progress.
  explicit AppFoldersInTemp(const std::string& savedProgress = "") {
    PlatformInfo info = PlatformInfo::Current();
    info.folders.persistentData = temp.path() / "data";
    info.folders.config = temp.path() / "config";
    info.folders.temporaryCache = temp.path() / "cache";
    PlatformInfo::SetCurrent(info);
    if (!savedProgress.empty()) {
      fs::create_directories(ProgressFile().parent_path());
      std::ofstream(ProgressFile()) << savedProgress;
    }
  }
  [[nodiscard]] fs::path ProgressFile() const {
    return temp.path() / "data" / "quests" / "progress.json";
  }
};

// The order of the bases matters: they are built from left to right, so the folders are set before
// the scene driver starts the app and reads from them.
struct QuestsControllerTest : ::testing::Test, AppFoldersInTemp, testing::AppSceneDriver {
  explicit QuestsControllerTest(const std::string& savedProgress = "")
      : AppFoldersInTemp(savedProgress), AppSceneDriver("quests_tour") {
    controller = At("Canvas/QuestsAndQuiz").GetComponent<QuestsController>();
    navigation = NavigateSectionsManager::Instance.Get();
    Settle(1.5);
  }
  // Waits for both the section and the end of the change. Checking the section alone could let the
  // next StartStep come too early and be ignored.
  bool Opens(const std::string& section) {
    const int id = navigation->SectionIdOf(&At(section));
    // A change under way ignores the next one: wait for it to end.
    return RunUntil(
        [&] {
          return navigation->currentSection == id &&
                 navigation->currentNavigationState == NavigationState::Complete;
        },
        5);
  }
  QuestsList& Quests() { return QuestsManager::Instance->questsList; }

  QuestsController* controller = nullptr;
  NavigateSectionsManager* navigation = nullptr;
};

TEST_F(QuestsControllerTest, CameraStepsOpenTheARSectionOrElseHomeAndQuizStepsTheQuiz) {
  ASSERT_EQ(Quests().quests.size(), 3u);
  // No AR section is set at this point, so the camera step falls back to Inicio; the last step of
  // the test shows the other choice.
  controller->StartStep(0, 0);
  EXPECT_TRUE(Opens("Canvas/Body/Inicio"));
  controller->StartStep(1, 0);
  EXPECT_TRUE(Opens("Canvas/Body/Quiz"));
  controller->arSection = &At("Canvas/Body/Records");  // stands in for an AR section
  controller->StartStep(2, 0);
  EXPECT_TRUE(Opens("Canvas/Body/Records"));
  controller->StartStep(7, 0);  // logged and ignored
  controller->StartStep(0, 9);
}

TEST_F(QuestsControllerTest, CollectedItemsCountOnOpenStepsAndAreSavedAtOnce) {
  ASSERT_EQ(Quests().quests.size(), 3u);
  controller->CollectItem(100);
  controller->CollectItem(100);
  EXPECT_EQ(Quests().quests[1].questSteps[0].itemsNeeded[0].current, 2);
  // The file is read with no frame run since the second item, so the save must have happened
  // inside CollectItem.
  Result<std::string> saved = ReadTextFile(ProgressFile());
  ASSERT_TRUE(saved) << saved.error();
  // The search text has no spaces and a fixed field order, so a change in how the JSON is written
  // breaks it too.
  EXPECT_NE(saved->find(R"({"current":2,"complete":false})"), std::string::npos) << *saved;

  controller->CollectItem(100);
  controller->CollectItem(100);  // the step is complete: counted no more
  EXPECT_EQ(Quests().quests[1].questSteps[0].itemsNeeded[0].current, 3);
  EXPECT_EQ(Quests().quests[1].questSteps[0].questState, QuestState::Complete);
}

// The quest's "mission complete" line sits between its stars and the list of steps: the list
// must not cover its second line.
TEST_F(QuestsControllerTest, TheCompleteMessageLiesAboveTheListOfSteps) {
  const auto area = [&](const std::string& path) {
    return testing::RectOf(At("Canvas/Body/Mision/" + path)).ScreenRect();
  };
  const Rect message = area("CompleteMessage");
  const Rect list = area("Scroll");
  // Screen y grows upwards: the lower edge of the message must be at or above the upper edge of
  // the list, which is its y plus its height.
  EXPECT_GE(message.y, list.y + list.height) << "the list reaches into the message";
}

struct QuestsControllerWithDamagedProgress : QuestsControllerTest {
  // The text stops in the middle of a key, so it cannot be parsed.
  QuestsControllerWithDamagedProgress() : QuestsControllerTest(R"({"quests": [{"id": 1, "st)") {}
};

TEST_F(QuestsControllerWithDamagedProgress, StartsAfreshAndKeepsTheFileUntilTheNextChange) {
  ASSERT_EQ(Quests().quests.size(), 3u);
  EXPECT_EQ(Quests().quests[0].questSteps[0].itemsNeeded[0].current, 0);
  // Loading must leave the damaged file as it was. It is replaced only when CollectItem below
  // saves new progress.
  EXPECT_EQ(*ReadTextFile(ProgressFile()), R"({"quests": [{"id": 1, "st)");
  controller->CollectItem(1);
  EXPECT_EQ(Quests().quests[0].questSteps[0].questState, QuestState::Complete);
  // The state is stored as a number, so renumbering QuestState would change what existing progress
  // files mean.
  EXPECT_NE(ReadTextFile(ProgressFile())->find(R"("questState":4)"), std::string::npos);
}

TEST(QuizRoundReader, TheScoreGoesUnderTheFirstNameElseTheUserNameElseTheDefault) {
  Engine engine;
  auto& round = GameObject::Create("Round").AddComponent<QuizRound>();
  // No AccountManager exists yet, and the default must do without one. The same round then gives
  // new names as the account changes, so ReaderName looks them up on each call.
  EXPECT_EQ(round.ReaderName(), "Lector");
  auto& account = GameObject::Create("Accounts").AddComponent<AccountManager>();
  account.currentUserName = "lectora";
  EXPECT_EQ(round.ReaderName(), "lectora");
  account.currentUserFirstName = "Lucía";
  EXPECT_EQ(round.ReaderName(), "Lucía");
}

}  // namespace
}  // namespace pelko
