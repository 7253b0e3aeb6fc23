// The quests, quiz and restart tours through the built program, as the demo plays them: one
// data folder for the three, the quiz's question order fixed by quiz.seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "platform/store/atomic_file.h"
#include "platform/store/record_json.h"
#include "quests/leaderboard_manager.h"
#include "quests/quest_progress.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

TEST(QuestsTours, QuestsAndScoresArePlayedSavedAndShownAgainAfterARestart) {
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "settings.toml";
  // The temporary stream closes at the end of this statement, so the settings are wholly on disk
  // before the program starts.
  std::ofstream(settings) << testing::FoldersUnder(temp.path());
  const fs::path out = temp.path() / "captures";
  // The order matters: each tour is a new process on the same folders, so quests_restart can only
  // show what the first two left on disk.
  for (const char* tour : {"quests", "quiz", "quests_restart"}) {
    const testing::PelkoRun run = testing::RunPelko(
        {"--settings", settings.string(), "--headless", "--scene",
         PELKO_SOURCE_DIR "/scenes/quests_tour.json", "--tour",
         std::string(PELKO_SOURCE_DIR "/tours/") + tour + ".tour", "--out", out.string()},
        {"PELKO_QUIZ_SEED=7"});
    ASSERT_EQ(run.exitCode, 0) << tour << ":\n" << run.output;
  }

  // FoldersUnder puts the persistent data in "data" under the temporary folder, which is where
  // both saved files are looked for.
  Result<std::string> scores = ReadTextFile(temp.path() / "data" / "leaderboard" / "data.json");
  ASSERT_TRUE(scores) << scores.error();
  Result<LeaderboardRoot> table = FromJson<LeaderboardRoot>(*scores);
  ASSERT_TRUE(table) << table.error();
  // Stops the test unless there is exactly one entry, which also keeps the indexing below in
  // range.
  ASSERT_EQ(table->scorings.size(), 1u);
  EXPECT_EQ(table->scorings[0].name, "Lector");
  EXPECT_EQ(table->scorings[0].score, 334);

  Result<std::string> saved = ReadTextFile(temp.path() / "data" / "quests" / "progress.json");
  ASSERT_TRUE(saved) << saved.error();
  Result<QuestProgress> progress = FromJson<QuestProgress>(*saved);
  ASSERT_TRUE(progress) << progress.error();
  ASSERT_EQ(progress->quests.size(), 3u);
  EXPECT_TRUE(progress->quests[0].rewardReceived);
  // Finishing a quest and receiving its reward are saved separately: this quest has its steps
  // complete, yet its reward is still unclaimed.
  EXPECT_FALSE(progress->quests[1].rewardReceived);
  for (const QuestStepProgress& step : progress->quests[1].steps) {
    EXPECT_EQ(step.questState, QuestState::Complete) << "quiz quest step " << step.id;
  }
  EXPECT_EQ(progress->quests[2].steps[0].questState, QuestState::Inactive);

  for (const char* name :
       {"quests_01_list.png", "quests_04_pages_counted.png", "quests_07_reward_received.png",
        "quiz_02_question.png", "quiz_06_time_out.png", "quiz_09_records.png",
        "quests_restart_records.png"}) {
    // Decoding the picture proves more than finding the file, since a missing or unreadable
    // capture fails here with its name.
    Result<TexturePtr> shot = LoadTexture(out / name);
    ASSERT_TRUE(shot) << name << ": " << shot.error();
    EXPECT_EQ((*shot)->width(), 1080) << name;
  }
}

}  // namespace
}  // namespace pelko
