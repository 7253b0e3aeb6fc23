#pragma once

namespace pelko {

// Registers the quests and quizzes components (quests, views, quiz, timers, leaderboard)
// for scenes.
void RegisterQuestsComponents();

}  // namespace pelko
