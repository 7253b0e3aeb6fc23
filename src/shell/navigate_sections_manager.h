#pragma once
// Section navigation: one section of the body is shown at a time. A change hides the
// interface's input while it runs, plays the leave and enter events and animations, types
// the title into the header and pushes the section left on a history that the back key
// walks. Other subsystems push custom back steps (close a panel, leave a sub-mode) that
// the next back consumes before any section change.
//
//   NavigateSectionsManager::Instance->ShowSection(2, false);
//   NavigateSectionsManager::Instance->customHistoryBackEvents.push_back(closePanel);
//
// Without animation state machines a change takes 1.25 s and two or three frames.

#include <boost/describe.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/event_list.h"
#include "platform/widgets/label.h"
#include "shell/manager_singleton.h"

namespace pelko {

class NavigateSectionToggle;
class Toggle;

enum class NavigationState { Unknown = 0, Changing = 1, Complete = 2 };
BOOST_DESCRIBE_ENUM(NavigationState, Unknown, Changing, Complete)

struct NavigationSection {
  std::string name;
  bool useCustomSectionName = false;
  int id = 0;
  Ref<GameObject> sectionObject;
  EventList<> eventOnInitLoad;
  EventList<> eventOnInitLoadComplete;
  EventList<> eventOnStartToLeave;
  bool waitForAnimationComplete = true;
  EventList<> eventOnExit;
  Ref<NavigateSectionToggle> tabToggle;
};
BOOST_DESCRIBE_STRUCT(NavigationSection, (),
                      (name, useCustomSectionName, id, sectionObject, eventOnInitLoad,
                       eventOnInitLoadComplete, eventOnStartToLeave, waitForAnimationComplete,
                       eventOnExit, tabToggle))

struct NavigationHistory {
  int id = 0;
};
BOOST_DESCRIBE_STRUCT(NavigationHistory, (), (id))

class NavigateSectionsManager : public Manager<NavigateSectionsManager> {
 public:
  Ref<GameObject> appEventSystem;
  int currentSection = 0;
  NavigationState currentNavigationState = NavigationState::Unknown;
  std::vector<NavigationSection> navigationSections;
  bool canUseHistoryBack = true;
  std::vector<NavigationHistory> historySections;
  Ref<Label> currentSectionName;
  Ref<Toggle> currentToggleTab;
  bool useTextWriterInSectionName = true;
  bool canHistoryBack = true;
  // Shared so that a pusher may keep its entry and a copy of the manager keeps the stack.
  std::vector<std::shared_ptr<EventList<>>> customHistoryBackEvents;

  void ShowSection(int goToSection, bool isFromHistory);
  void HistoryBack();
  void CanUseHistoryBack(bool can) { canHistoryBack = can; }
  void ClearHistoryBack() { historySections.clear(); }
  void ClearCustomHistoryBack() { customHistoryBackEvents.clear(); }
  void OpenUrl(const std::string& url);
  void BackKeyboardAndMobileButton();
  void CheckCurrentSectionOnInit();
  // Writes the current section's name into the header (when the header is shown and the
  // section has no name of its own there): for a header that was hidden when the section
  // first showed.
  void WriteCurrentSectionName();
  // The position of the section that shows `sectionObject`, or -1 when none does.
  [[nodiscard]] int SectionIdOf(const GameObject* sectionObject) const;

 protected:
  void Start() override;
  void Update() override { BackKeyboardAndMobileButton(); }

 private:
  Routine ShowSectionProcess(int goToSection, bool isFromHistory);
  [[nodiscard]] bool IsValidSection(int position) const;
  void WriteSectionName(const NavigationSection& section);

  bool backKeyTakenByDialog_ = false;  // the back key held since a dialog answered it

 public:
  BOOST_DESCRIBE_CLASS(NavigateSectionsManager, (),
                       (dontDestroyOnLoad, appEventSystem, currentSection, navigationSections,
                        canUseHistoryBack, currentSectionName, currentToggleTab,
                        useTextWriterInSectionName, canHistoryBack, ShowSection, HistoryBack,
                        CanUseHistoryBack, ClearHistoryBack, ClearCustomHistoryBack, OpenUrl,
                        BackKeyboardAndMobileButton, CheckCurrentSectionOnInit),
                       (), ())
};

}  // namespace pelko
