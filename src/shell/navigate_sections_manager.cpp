/*
 * Moves the app between sections, one change at a time. ShowSection and HistoryBack check a
 * request, set the state to Changing and start ShowSectionProcess, which hides the old section,
 * shows the new one, fires their events and returns the state to Complete. That state is the lock
 * which keeps requests from overlapping, and the event system is switched off for most of the same
 * period. Forward moves add to the section history; going back takes from it, unless a custom back
 * step is waiting.
 */
#include "shell/navigate_sections_manager.h"

#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/toggle.h"
#include "shell/dialog_back_stack.h"
#include "shell/navigate_section_controls.h"
#include "shell/open_url_with_notice.h"
#include "ui/auto_text_writer.h"

namespace pelko {

namespace {

// How long a section's current animation state lasts; 1 s when it plays no clip.
float CurrentClipLengthOr1(Animator& animator) {
  return animator.CurrentClipLength().value_or(1.0f);
}

GameObject* CurrentEventSystemObject() {
  EventSystem* current = EventSystem::Current();
  return current ? &current->gameObject() : nullptr;
}

}  // namespace

void NavigateSectionsManager::Start() {
  // Kept because ShowSectionProcess deactivates this object and needs the same one to switch it on
  // again.
  if (!appEventSystem) appEventSystem = CurrentEventSystemObject();
  CheckCurrentSectionOnInit();
}

void NavigateSectionsManager::BackKeyboardAndMobileButton() {
  if (!Input::GetKey(KeyCode::Escape)) {
    backKeyTakenByDialog_ = false;
    return;
  }
  // An open dialog answers the back key first, once per press; the press that closed it does
  // not also go back behind it while the key stays down.
  if (DialogBackStack::AnyOpen()) {
    if (Input::GetKeyDown(KeyCode::Escape)) DialogBackStack::TakeBack();
    backKeyTakenByDialog_ = true;
    return;
  }
  if (backKeyTakenByDialog_) return;
  // Held, not just pressed: every frame the key is down asks again, and HistoryBack's
  // guards decide.
  HistoryBack();
}

void NavigateSectionsManager::CheckCurrentSectionOnInit() {
  for (std::size_t i = 0; i < navigationSections.size(); ++i) {
    GameObject* section = navigationSections[i].sectionObject.Get();
    if (section && section->activeSelf()) {
      // The first active section in list order wins. If it is already currentSection, ShowSection
      // merely lights its tab; otherwise a full change runs.
      ShowSection(static_cast<int>(i), false);
      return;
    }
  }
}

void NavigateSectionsManager::WriteCurrentSectionName() {
  if (IsValidSection(currentSection)) {
    WriteSectionName(navigationSections[static_cast<std::size_t>(currentSection)]);
  }
}

void NavigateSectionsManager::WriteSectionName(const NavigationSection& section) {
  Label* title = currentSectionName.Get();
  // A title that already reads this name is left alone, so the delete-and-rewrite effect does not
  // replay for the same text.
  if (!title || !title->gameObject().activeInHierarchy() || section.useCustomSectionName ||
      section.name == title->GetText()) {
    return;
  }
  if (auto* writer = title->gameObject().GetComponent<AutoTextWriter>()) {
    writer->StartDeleteAndRewriteText(section.name, true);
  } else {
    title->SetText(section.name);
  }
}

bool NavigateSectionsManager::IsValidSection(int position) const {
  return position >= 0 && static_cast<std::size_t>(position) < navigationSections.size();
}

void NavigateSectionsManager::ShowSection(int goToSection, bool isFromHistory) {
  // With section 2 open, a request for 3 starts a change. A request for 2, a negative one, or one
  // made during a change falls through and just turns the current section's tab back on.
  if (goToSection >= 0 && currentNavigationState != NavigationState::Changing &&
      goToSection != currentSection) {
    // Positions outside the list are refused like a request during a change.
    if (!IsValidSection(goToSection) || !IsValidSection(currentSection)) return;
    // Set before the routine starts, because the routine first waits a frame and a second request
    // in that frame must already be refused.
    currentNavigationState = NavigationState::Changing;
    StartRoutine(ShowSectionProcess(goToSection, isFromHistory));
    return;
  }
  if (!IsValidSection(currentSection)) return;
  if (auto* tab = navigationSections[static_cast<std::size_t>(currentSection)].tabToggle.Get()) {
    if (Toggle* toggle = tab->thisToggle.Get()) toggle->SetIsOn(true);
  }
}

void NavigateSectionsManager::HistoryBack() {
  if (!canHistoryBack || currentNavigationState == NavigationState::Changing) return;
  if (historySections.empty() || !canUseHistoryBack) return;
  currentNavigationState = NavigationState::Changing;
  if (!customHistoryBackEvents.empty()) {
    std::shared_ptr<EventList<>> newest = customHistoryBackEvents.back();
    // Removed before it runs, so a step that pushes a new one does not have its addition popped.
    // The state is still Changing during the call, so navigation requested from inside the step is
    // refused. Section history is left as it was.
    customHistoryBackEvents.pop_back();
    if (newest) newest->Invoke();
    currentNavigationState = NavigationState::Complete;
    return;
  }
  const int target = historySections.back().id;
  // The entry is used up even if its position proves invalid, so the next back action reaches the
  // one before it.
  historySections.pop_back();
  if (!IsValidSection(target) || !IsValidSection(currentSection)) {
    currentNavigationState = NavigationState::Complete;
    return;
  }
  StartRoutine(ShowSectionProcess(target, true));
}

void NavigateSectionsManager::OpenUrl(const std::string& url) {
  if (!url.empty()) (void)OpenUrlWithNotice(url);
}

Routine NavigateSectionsManager::ShowSectionProcess(int goToSection, bool isFromHistory) {
  co_await NextFrame();
  if (!appEventSystem) appEventSystem = CurrentEventSystemObject();
  if (GameObject* events = appEventSystem.Get()) events->SetActive(false);

  // Both references are held across the waits below, so the sections must not be added, removed or
  // moved until the routine ends.
  NavigationSection& current = navigationSections[static_cast<std::size_t>(currentSection)];
  NavigationSection& target = navigationSections[static_cast<std::size_t>(goToSection)];

  // Tabs.
  if (NavigateSectionToggle* currentTab = current.tabToggle.Get()) {
    NavigateSectionToggle* targetTab = target.tabToggle.Get();
    // The old tab goes off when the target has no tab or has a different, active one. It stays lit
    // when both sections share a tab or the target's tab is hidden.
    if (!targetTab) {
      currentTab->SetToggleOnOff(false);
    } else if (targetTab != currentTab && targetTab->gameObject().activeSelf()) {
      currentTab->SetToggleOnOff(false);
    }
  }

  WriteSectionName(target);

  // Leaving.
  GameObject* leaving = current.sectionObject.Get();
  if (goToSection != current.id && leaving && leaving->activeSelf()) {
    current.eventOnStartToLeave.Invoke();
    if (auto* animator = leaving->GetComponent<Animator>()) {
      // With an Animator the object is not deactivated here; it gets the trigger, and the wait for
      // its clip is optional per section.
      animator->SetTrigger("Hide");
      if (current.waitForAnimationComplete) {
        co_await WaitForSeconds(CurrentClipLengthOr1(*animator));
      }
    } else {
      leaving->SetActive(false);
    }
    current.eventOnExit.Invoke();
    co_await NextFrame();
  }

  // Entering.
  GameObject* entering = target.sectionObject.Get();
  // Activated before eventOnInitLoad, so its listeners find the section's object active.
  if (entering) entering->SetActive(true);
  target.eventOnInitLoad.Invoke();
  Animator* enteringAnimator = entering ? entering->GetComponent<Animator>() : nullptr;
  co_await WaitForSeconds(enteringAnimator ? CurrentClipLengthOr1(*enteringAnimator) : 1.0f);
  co_await NextFrame();
  target.eventOnInitLoadComplete.Invoke();
  if (NavigateSectionToggle* tab = target.tabToggle.Get(); tab && tab->gameObject().activeSelf()) {
    tab->SetToggleOnOff(true);
  }

  if (goToSection >= 0) {
    // Updated late: listeners of the exit and load events above still read the old section from
    // currentSection.
    const int previous = currentSection;
    currentSection = goToSection;
    // Going 0, 2, 5 leaves 0 and 2 in the history; back from 5 pops 2 and leaves 0. Recording that
    // move too would make the next back return to 5.
    if (!isFromHistory) historySections.push_back({previous});
  }

  co_await WaitForSeconds(0.25f);
  // The lock is released before input returns, so the first tap after the change is not refused.
  currentNavigationState = NavigationState::Complete;
  if (GameObject* events = appEventSystem.Get()) events->SetActive(true);
}

int NavigateSectionsManager::SectionIdOf(const GameObject* sectionObject) const {
  // Without this check, null would match the first section that has no object. The -1 result is
  // refused by IsValidSection.
  if (sectionObject == nullptr) return -1;
  for (std::size_t i = 0; i < navigationSections.size(); ++i) {
    if (navigationSections[i].sectionObject.Get() == sectionObject) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace pelko
