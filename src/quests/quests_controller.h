#pragma once
// Drives the quests in the app: reads the quest list from the built-in resources, puts the
// reader's saved progress on it, shows it through the quest manager, and answers the
// views' requests: a detail opens the detail section; a step start opens the AR section
// for a step that uses the camera (the home section while the app has none) and the quiz
// for a quiz step. Items collected anywhere in the app arrive through CollectItem, which
// counts them on every unfinished step that asks for them. Progress is saved after each
// change, atomically, in the persistent data folder.
//
//   controller.CollectItem(100);   // a right quiz answer (scenes bind this to the quiz)
//
// A quiz step is one that asks for `quizAnswerItemId` or `quizRoundItemId`.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class QuestsManager;

class QuestsController : public Behaviour {
 public:
  std::string questListFolder = "Json";
  std::string questListFile = "QuestsList";
  std::string progressFolder = "quests";
  std::string progressFile = "progress";
  Ref<GameObject> listContainer;
  Ref<GameObject> listItemTemplate;
  Ref<GameObject> detailView;
  Ref<GameObject> detailSection;
  Ref<GameObject> arSection;
  Ref<GameObject> homeSection;
  Ref<GameObject> questsSection;
  Ref<GameObject> quizSection;
  Ref<GameObject> recordsSection;
  int quizAnswerItemId = 100;
  int quizRoundItemId = 101;

  void CollectItem(int itemId);
  void ShowDetail(int questIndex);
  void StartStep(int quest, int step);
  // Rebuilds the list (and the detail on show) from the quests as they stand.
  void RefreshViews();
  // For the sections' buttons: their section, by its object.
  void OpenQuests() { OpenSection(questsSection.Get()); }
  void OpenQuiz() { OpenSection(quizSection.Get()); }
  void OpenRecords() { OpenSection(recordsSection.Get()); }

  BOOST_DESCRIBE_CLASS(QuestsController, (),
                       (questListFolder, questListFile, progressFolder, progressFile, listContainer,
                        listItemTemplate, detailView, detailSection, arSection, homeSection,
                        questsSection, quizSection, recordsSection, quizAnswerItemId,
                        quizRoundItemId, CollectItem, ShowDetail, RefreshViews, OpenQuests,
                        OpenQuiz, OpenRecords),
                       (), ())

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadQuests(QuestsManager& quests);
  void SaveProgress();
  void OnRewardReceived();
  void OpenSection(const GameObject* section);
  [[nodiscard]] bool IsQuizStep(int quest, int step) const;

  Ref<QuestsManager> quests_;
  int shownDetail_ = -1;
  bool subscribed_ = false;
};

}  // namespace pelko
