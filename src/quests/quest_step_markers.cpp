/*
 * Counts the complete steps of a quest and, in the same pass, builds one tinted image per step
 * when there is a strip to hold them.
 */
#include "quests/quest_step_markers.h"

#include <string>

#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "quests/view_rows.h"

namespace pelko {

int BuildStepMarkers(GameObject* stepsReference, const QuestStructure& quest) {
  if (stepsReference != nullptr) DestroyChildren(*stepsReference);
  // The icon is loaded once, before the loop, and shared by all the markers.
  const TexturePtr icon = stepsReference != nullptr ? LoadQuestPicture(quest.stepsIcon) : nullptr;
  int done = 0;
  for (std::size_t i = 0; i < quest.questSteps.size(); ++i) {
    const bool complete = quest.questSteps[i].questState == QuestState::Complete;
    if (complete) ++done;
    if (stepsReference == nullptr) continue;
    GameObject& marker = GameObject::Create("StepImage" + std::to_string(i), stepsReference);
    marker.AddComponent<RectTransform>();
    marker.transform().localScale = Vec3::One();
    marker.transform().localPosition = Vec3{};
    auto& image = marker.AddComponent<Image>();
    // Without an icon the marker is still made and tinted, but has no sprite and keeps its default
    // size.
    if (icon) {
      image.sprite = Sprite::Whole(icon);
      image.SetNativeSize();
    }
    image.color = complete ? quest.stepsIconComplete : quest.stepsIconDefault;
    // Keeps the markers out of hit testing, so they don't take clicks meant for a control behind
    // them.
    image.raycastTarget = false;
  }
  return done;
}

}  // namespace pelko
