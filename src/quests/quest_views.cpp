/*
 * Fills the quest row, the quest detail and the detail's step rows from the quest manager's
 * records. Views hold indices rather than record pointers, and click handlers look the manager up
 * again when they run. Claiming a reward takes two stages: the button opens a question in the
 * shared message box, and the answer comes back through a callback the row subscribes to for that
 * one question. QuestDetail builds its step rows from a template and passes each one the quest and
 * step index.
 */
#include "quests/quest_views.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/widgets/button.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "quests/quest_step_markers.h"
#include "quests/quests_manager.h"
#include "quests/view_rows.h"
#include "shell/message_box_manager.h"

namespace pelko {

namespace {

// The result is not const because the reward answer writes to the quest through it.
QuestStructure* QuestAt(int questIndex, std::string_view caller) {
  QuestsManager* manager = QuestsManager::Instance.Get();
  if (manager == nullptr) {
    Log::Error("{}: Need QuestsManager in the Scene", caller);
    return nullptr;
  }
  return manager->FindQuest(questIndex, caller);
}

void SetText(const Ref<Label>& label, const std::string& text) {
  if (Label* shown = label.Get()) shown->SetText(text);
}

void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// QuestInList

void QuestInList::Setup(int questIndex) {
  // Kept because the answer to the reward question arrives after Setup has returned, and the quest
  // is then looked up again by this index.
  currentQuestIndex = questIndex;
  const QuestStructure* quest = QuestAt(questIndex, "QuestInList.Setup");
  if (quest == nullptr) return;
  ShowPictureOrHide(icon.Get(), LoadQuestPicture(quest->icon));
  SetText(name, quest->name);
  SetText(description, quest->description);

  const int done = BuildStepMarkers(stepsReference.Get(), *quest);

  if (Button* detail = showQuestDetail.Get()) {
    // Captures only the index, not the row, so the handler does not depend on the row still
    // existing.
    detail->onClick.AddListener([questIndex] {
      QuestsManager* manager = QuestsManager::Instance.Get();
      if (manager != nullptr && !manager->OnQuestRequestShowDetailCallback.empty()) {
        manager->OnQuestRequestShowDetailCallback.Invoke(questIndex);
      }
    });
  }
  // 2 complete steps of 5 hide the mark and 5 of 5 show it; a quest without steps shows it too, as
  // 0 >= 0.
  Show(questComplete, done >= static_cast<int>(quest->questSteps.size()));

  if (Button* reward = buttonReceiveReward.Get()) {
    // Leaves exactly one reward listener when the row is set up again. Listeners added to this
    // button elsewhere are dropped as well.
    reward->onClick.RemoveAllListeners();
    reward->onClick.AddListener(this, &QuestInList::RequestReceiveReward);
    ShowRewardClaimed(quest->rewardReceived);
  }
}

void QuestInList::RequestReceiveReward() {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (box == nullptr) {
    Log::Error("Need MessageBoxManager in the Scene");
    return;
  }
  // Pressing the button twice must not subscribe the row twice, or one answer would be handled two
  // times.
  if (!box->OnTwoOptionsMessageCallback.Contains(this,
                                                 &QuestInList::RequestReceiveRewardCallback)) {
    box->OnTwoOptionsMessageCallback.Add(this, &QuestInList::RequestReceiveRewardCallback);
  }
  box->OpenMessageBox(requestReceiveRewardTitle, requestReceiveRewardContent,
                      CurrentMessageBoxType::SelectOption, CurrentMessageBoxValueType::String, {},
                      0, 0);
}

void QuestInList::RequestReceiveRewardCallback(bool /*isYes*/) {
  MessageBoxManager* box = MessageBoxManager::Instance.Get();
  if (box == nullptr) return;
  // The box is shared, so the row unsubscribes before acting on the answer; otherwise it would
  // also react to answers to later questions.
  box->OnTwoOptionsMessageCallback.Remove(this, &QuestInList::RequestReceiveRewardCallback);
  // The box's state is the answer: it calls back only once the reader has chosen.
  switch (box->currentMessageBoxState) {
    case CurrentMessageBoxState::No:
      ShowRewardClaimed(false);
      break;
    case CurrentMessageBoxState::Yes:
      // The claim is recorded in the manager's quest first, and then listeners are told through
      // onReceiveReward.
      if (QuestStructure* quest = QuestAt(currentQuestIndex, "QuestInList.ReceiveReward")) {
        quest->rewardReceived = true;
        // Instance needs no check here, since QuestAt returns null when there is no manager.
        QuestsManager::Instance->onReceiveReward.Invoke();
      }
      ShowRewardClaimed(true);
      break;
    // In any other state the row stays as it was, but it is already unsubscribed.
    default:
      break;
  }
}

void QuestInList::OnDestroy() {
  // A row rebuilt while its question is open must not be called back.
  if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
    box->OnTwoOptionsMessageCallback.Remove(this, &QuestInList::RequestReceiveRewardCallback);
  }
}

// The button and the claimed mark are opposites: one is shown while the other is hidden.
void QuestInList::ShowRewardClaimed(bool claimed) {
  if (Button* reward = buttonReceiveReward.Get()) reward->gameObject().SetActive(!claimed);
  Show(receivedReward, claimed);
}

// ---------------------------------------------------------------------------------------
// QuestDetail

void QuestDetail::Setup(int questIndex) {
  const QuestStructure* quest = QuestAt(questIndex, "QuestDetail.Setup");
  if (quest == nullptr) return;
  ShowPictureOrHide(icon.Get(), LoadQuestPicture(quest->icon));
  ShowPictureOrHide(headerImage.Get(), LoadQuestPicture(quest->headerImage));
  SetText(name, quest->name);
  SetText(description, quest->description);

  const int done = BuildStepMarkers(stepsReference.Get(), *quest);
  const int steps = static_cast<int>(quest->questSteps.size());
  SetText(stepsCount, std::to_string(done) + "/" + std::to_string(steps));

  if (GameObject* list = stepsListContainer.Get()) {
    // The old step rows go first, so setting the view up for another quest does not mix the two
    // lists.
    DestroyChildren(*list);
    const GameObject* rowTemplate = stepTemplate.Get();
    // A missing template is an error only if there are steps to draw.
    if (rowTemplate == nullptr && steps > 0) {
      Log::Error("QuestDetail {}: no step template", gameObject().name());
    }
    for (int i = 0; rowTemplate != nullptr && i < steps; ++i) {
      GameObject& row = AddRowCopy(*rowTemplate, *list, static_cast<std::size_t>(i));
      // A copy without QuestStepInList stays in the list unfilled, and the error is logged once
      // per step.
      if (auto* step = row.GetComponent<QuestStepInList>()) {
        step->Setup(questIndex, i);
      } else {
        Log::Error("QuestDetail {}: the step template has no QuestStepInList", gameObject().name());
      }
    }
  }
  Show(completeMessage, done >= steps);
}

// ---------------------------------------------------------------------------------------
// QuestStepInList

void QuestStepInList::Setup(int questIndex, int stepIndex) {
  QuestsManager* manager = QuestsManager::Instance.Get();
  // Without a manager the row stays as the template made it, and nothing is logged here.
  const QuestStep* step = manager != nullptr
                              ? manager->FindStep(questIndex, stepIndex, "QuestStepInList.Setup")
                              : nullptr;
  if (step == nullptr) return;
  ShowPictureOrHide(icon.Get(), LoadQuestPicture(step->icon));
  SetText(name, step->name);
  SetText(description, step->description);

  Button* button = stepButton.Get();
  if (button == nullptr) return;
  // The picture decides whether the button is visible, and the step's state decides which picture
  // is loaded.
  TexturePtr picture;
  if (step->questState == QuestState::Complete) {
    picture = LoadQuestPicture(step->completeIcon);
  } else {
    picture = LoadQuestPicture(step->startIcon);
    // Only a step that is not complete gets the start handler; a complete one shows its picture
    // without a click action from here.
    button->onClick.AddListener([questIndex, stepIndex] {
      QuestsManager* quests = QuestsManager::Instance.Get();
      if (quests != nullptr && !quests->OnQuestStartCallback.empty()) {
        quests->OnQuestStartCallback.Invoke(questIndex, stepIndex);
      }
    });
  }
  // With no picture named, or one that could not be loaded, the button is hidden, so the step
  // cannot be started from this row.
  if (!picture) {
    button->gameObject().SetActive(false);
    return;
  }
  button->gameObject().SetActive(true);
  // Only an Image on the button's own object is changed, not one on a child.
  if (auto* image = button->gameObject().GetComponent<Image>())
    image->sprite = Sprite::Whole(picture);
}

}  // namespace pelko
