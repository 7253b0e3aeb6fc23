#pragma once
// The quest records: a quest list of quests, each made of steps that ask for items. The
// views draw them and the quest manager counts items on them; everything else is carried
// data for whoever drives the quests. Read and written with the record serialiser, one key
// per field in this order:
//
//   Result<QuestsList> list = FromJson<QuestsList>(text);
//   list->quests[0].questSteps[1].itemsNeeded[0].current += 1;
//
// Pictures are named by built-in resource path ("images/quests/star"; empty: none) so that a
// list survives a trip through a JSON file; the views load them (LoadQuestPicture).

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace pelko {

enum class QuestType { Unknown = 0, Primary = 1, Secondary = 2 };
BOOST_DESCRIBE_ENUM(QuestType, Unknown, Primary, Secondary)

enum class QuestState {
  Unknown = 0,
  Inactive = 1,
  InProgress = 2,
  WaitingForStep = 3,
  Complete = 4
};
BOOST_DESCRIBE_ENUM(QuestState, Unknown, Inactive, InProgress, WaitingForStep, Complete)

struct QuestItemNeeded {
  int id = 0;
  int count = 0;
  int current = 0;
  bool complete = false;
};
BOOST_DESCRIBE_STRUCT(QuestItemNeeded, (), (id, count, current, complete))

struct QuestNpcTalkNeeded {
  int id = 0;
  bool complete = false;
};
BOOST_DESCRIBE_STRUCT(QuestNpcTalkNeeded, (), (id, complete))

struct QuestShare {
  std::string shareContentURL;
  std::string shareContentTitle;
  std::string shareContentDescription;
  std::string sharePhotoURL;
};
BOOST_DESCRIBE_STRUCT(QuestShare, (),
                      (shareContentURL, shareContentTitle, shareContentDescription, sharePhotoURL))

struct QuestStep {
  int id = 0;
  std::string name;
  std::string description;
  std::string icon;
  std::string completeIcon;
  std::string startIcon;
  QuestState questState = QuestState::Unknown;
  bool useAR = false;
  bool useInstagramShare = false;
  bool useFacebookShare = false;
  bool useTwitterShare = false;
  QuestShare shareData;
  bool rewardReceived = false;
  std::vector<QuestItemNeeded> itemsNeeded;
  std::vector<QuestNpcTalkNeeded> npcTalkNeeded;
};
BOOST_DESCRIBE_STRUCT(QuestStep, (),
                      (id, name, description, icon, completeIcon, startIcon, questState, useAR,
                       useInstagramShare, useFacebookShare, useTwitterShare, shareData,
                       rewardReceived, itemsNeeded, npcTalkNeeded))

struct QuestStructure {
  int id = 0;
  std::string name;
  std::string description;
  std::string icon;
  std::string headerImage;
  QuestType questType = QuestType::Unknown;
  QuestState questState = QuestState::Unknown;
  int rewardId = 0;
  int rewardCount = 0;
  int currentStep = 0;
  std::string stepsIcon;
  Color stepsIconDefault;
  Color stepsIconComplete;
  std::string completeMessageText;
  bool rewardReceived = false;
  std::vector<QuestStep> questSteps;
};
BOOST_DESCRIBE_STRUCT(QuestStructure, (),
                      (id, name, description, icon, headerImage, questType, questState, rewardId,
                       rewardCount, currentStep, stepsIcon, stepsIconDefault, stepsIconComplete,
                       completeMessageText, rewardReceived, questSteps))

struct QuestsList {
  std::vector<QuestStructure> quests;
};
BOOST_DESCRIBE_STRUCT(QuestsList, (), (quests))

// The picture a record names, from the built-in resources (loaded once and shared); none
// for an empty name, or when it cannot be read (logged).
[[nodiscard]] TexturePtr LoadQuestPicture(const std::string& resourcePath);

}  // namespace pelko
