#pragma once
// The strip of step markers that the quest row and the quest detail both draw: one object
// "StepImage0", "StepImage1"... per step under `stepsReference` (cleared first), each an
// image of the quest's step icon at its native size, tinted with the complete colour for a
// complete step and the default colour otherwise.
//
//   const int done = BuildStepMarkers(stepsReference.Get(), quest);   // "2/5": done / steps

#include "platform/engine/game_object.h"
#include "quests/quest_records.h"

namespace pelko {

// Returns the number of complete steps (counted even without a strip to draw into).
int BuildStepMarkers(GameObject* stepsReference, const QuestStructure& quest);

}  // namespace pelko
