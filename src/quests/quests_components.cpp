/*
 * Binds the quest and quiz component classes to the names under which scenes know them.
 */
#include "quests/quests_components.h"

#include "platform/engine/reflection.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/toggle.h"
#include "quests/leaderboard_manager.h"
#include "quests/quest_views.h"
#include "quests/questions_manager.h"
#include "quests/quests_controller.h"
#include "quests/quests_manager.h"
#include "quests/quiz_round.h"
#include "quests/timer_manager.h"

namespace pelko {

// Each name is spelled like its class. The view and quiz headers just forward-declare Button,
// Image, Label and ToggleGroup for their described Ref fields; the widget headers included above
// supply the full types.
void RegisterQuestsComponents() {
  RegisterComponent<QuestsManager>("QuestsManager");
  RegisterComponent<QuestsController>("QuestsController");
  RegisterComponent<QuestInList>("QuestInList");
  RegisterComponent<QuestDetail>("QuestDetail");
  RegisterComponent<QuestStepInList>("QuestStepInList");
  RegisterComponent<QuestionsManager>("QuestionsManager");
  RegisterComponent<TimerManager>("TimerManager");
  RegisterComponent<QuizRound>("QuizRound");
  RegisterComponent<LeaderboardManager>("LeaderboardManager");
}

}  // namespace pelko
