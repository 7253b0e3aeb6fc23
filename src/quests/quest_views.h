#pragma once
// The views of the quest records, each set up from QuestsManager::Instance's list by index
// at the moment of the call (they keep no copy) and rebuilt, never updated in place:
//
//   QuestInList      one row of the quest list: icon, texts, the step markers, a detail
//                    button and the reward claim (a yes/no question in the message box).
//   QuestDetail      the page of one quest: images, texts, the markers with a "2/5"
//                    counter, one QuestStepInList row per step, the completion message.
//   QuestStepInList  one step row: icon, texts and a button showing the step's start
//                    picture (a click asks to start the step) or its complete picture.
//
// The reward claim is the only change a view makes to the records (`rewardReceived`).

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Button;
class Image;
class Label;

class QuestInList : public Behaviour {
 public:
  Ref<Image> icon;
  Ref<Label> name;
  Ref<Label> description;
  Ref<GameObject> stepsReference;
  Ref<Button> showQuestDetail;
  Ref<GameObject> questComplete;
  Ref<Button> buttonReceiveReward;
  std::string requestReceiveRewardTitle;
  std::string requestReceiveRewardContent;
  Ref<GameObject> receivedReward;
  int currentQuestIndex = 0;

  void Setup(int questIndex);
  void RequestReceiveReward();
  void RequestReceiveRewardCallback(bool isYes);

  BOOST_DESCRIBE_CLASS(QuestInList, (),
                       (icon, name, description, stepsReference, showQuestDetail, questComplete,
                        buttonReceiveReward, requestReceiveRewardTitle, requestReceiveRewardContent,
                        receivedReward, currentQuestIndex, Setup, RequestReceiveReward),
                       (), ())

 protected:
  void OnDestroy() override;

 private:
  void ShowRewardClaimed(bool claimed);
};

class QuestDetail : public Behaviour {
 public:
  Ref<Image> icon;
  Ref<Image> headerImage;
  Ref<Label> stepsCount;
  Ref<GameObject> stepsReference;
  Ref<Label> name;
  Ref<Label> description;
  Ref<GameObject> stepsListContainer;
  Ref<GameObject> stepTemplate;
  Ref<GameObject> completeMessage;

  void Setup(int questIndex);

  BOOST_DESCRIBE_CLASS(QuestDetail, (),
                       (icon, headerImage, stepsCount, stepsReference, name, description,
                        stepsListContainer, stepTemplate, completeMessage, Setup),
                       (), ())
};

class QuestStepInList : public Behaviour {
 public:
  Ref<Image> icon;
  Ref<Label> name;
  Ref<Label> description;
  Ref<Button> stepButton;

  void Setup(int questIndex, int stepIndex);

  BOOST_DESCRIBE_CLASS(QuestStepInList, (), (icon, name, description, stepButton), (), ())
};

}  // namespace pelko
