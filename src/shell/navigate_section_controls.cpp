/*
 * Connects buttons, tabs and scene-configured back steps to the NavigateSectionsManager singleton,
 * which carries out the section changes. Buttons and tabs ignore input while a change is running,
 * and do not navigate to the section already open. Control also flows the other way: during a
 * change the manager calls SetToggleOnOff to make the tabs match the section shown. The singleton
 * is looked up at each use, because it may be absent.
 */
#include "shell/navigate_section_controls.h"

#include "platform/widgets/button.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/toggle.h"
#include "shell/navigate_sections_manager.h"

namespace pelko {

namespace {
NavigateSectionsManager* Navigation() {
  return NavigateSectionsManager::Instance.Get();
}
bool Changing() {
  NavigateSectionsManager* navigation = Navigation();
  return navigation && navigation->currentNavigationState == NavigationState::Changing;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// NavigateSectionButton

void NavigateSectionButton::Awake() {
  // A button assigned in the scene takes precedence over the one on this object.
  if (!thisButton) thisButton = gameObject().GetComponent<Button>();
  if (Button* button = thisButton.Get()) {
    button->onClick.AddListener(this, &NavigateSectionButton::Navigate);
  }
}

void NavigateSectionButton::OnEnable() {
  if (waitForInteractionOnEnableTime > 0) StartRoutine(WaitForInteraction());
}

Routine NavigateSectionButton::WaitForInteraction() {
  if (Button* button = thisButton.Get()) button->interactable = false;
  // Blocks the manager's HistoryBack as well, so the back key waits together with the on-screen
  // button.
  if (isBackButton && Navigation()) Navigation()->canHistoryBack = false;
  co_await WaitForSeconds(waitForInteractionOnEnableTime);
  if (Button* button = thisButton.Get()) button->interactable = true;
  if (isBackButton && Navigation()) Navigation()->canHistoryBack = true;
}

void NavigateSectionButton::OnDisable() {
  // A back button that disappears during its wait must not leave the back key blocked.
  if (Button* button = thisButton.Get()) {
    // Undoes both ways this class blocks the button: ReleaseProcess disables the component,
    // WaitForInteraction clears `interactable`.
    button->SetEnabled(true);
    button->interactable = true;
  }
  if (isBackButton && Navigation()) Navigation()->canHistoryBack = true;
}

void NavigateSectionButton::Navigate() {
  NavigateSectionsManager* navigation = Navigation();
  if (!navigation || navigation->currentNavigationState == NavigationState::Changing) return;
  if (!isBackButton && goToSection == navigation->currentSection) return;
  if (!isBackButton) {
    navigation->ShowSection(goToSection, false);
    return;
  }
  navigation->HistoryBack();
  // Going back may have hidden this very button, and a routine cannot start on an inactive object.
  // The release runs even when HistoryBack refused the request.
  if (gameObject().activeInHierarchy()) StartRoutine(ReleaseProcess());
}

Routine NavigateSectionButton::ReleaseProcess() {
  if (Button* button = thisButton.Get()) button->SetEnabled(false);
  co_await WaitForSeconds(1.0f);
  // Clears the selection in each loaded scene, so the pressed button does not stay selected. The
  // search covers root objects with this exact name; one nested deeper is not found.
  for (Scene* scene : Engine::Current().LoadedScenes()) {
    for (const auto& root : scene->roots()) {
      GameObject* found = root->name() == "EventSystem" ? root.get() : nullptr;
      if (!found) continue;
      if (auto* events = found->GetComponent<EventSystem>()) events->SetSelectedGameObject(nullptr);
    }
  }
  if (Button* button = thisButton.Get()) button->SetEnabled(true);
}

// ---------------------------------------------------------------------------------------
// NavigateSectionToggle

std::vector<Ref<NavigateSectionToggle>>& NavigateSectionToggle::toggles() {
  static std::vector<Ref<NavigateSectionToggle>> all;
  return all;
}

void NavigateSectionToggle::Awake() {
  if (!thisToggle) thisToggle = gameObject().GetComponent<Toggle>();
  toggles().emplace_back(this);
}

void NavigateSectionToggle::Start() {
  if (Toggle* toggle = thisToggle.Get()) {
    toggle->onValueChanged.AddListener(this, &NavigateSectionToggle::OnValueChanged);
  }
}

void NavigateSectionToggle::OnDisable() {
  // A tab hidden in the frame between the tap and the section change drops its request.
  StopRoutine(pending_);
}

void NavigateSectionToggle::OnValueChanged(bool isOn) {
  NavigateSectionsManager* navigation = Navigation();
  if (!navigation || Changing()) return;
  if (goToSection == navigation->currentSection) {
    if (Toggle* toggle = thisToggle.Get()) toggle->SetIsOn(true);  // the open tab stays on
    return;
  }
  // The off change of a tab losing its selection must not navigate; the tab being turned on makes
  // the request.
  if (isOn && gameObject().activeInHierarchy()) pending_ = StartRoutine(ShowSectionNextFrame());
}

Routine NavigateSectionToggle::ShowSectionNextFrame() {
  co_await NextFrame();
  // The manager is fetched again because it may have gone during the frame just waited.
  // ShowSection then repeats the checks against the state of that moment.
  if (NavigateSectionsManager* navigation = Navigation())
    navigation->ShowSection(goToSection, false);
}

void NavigateSectionToggle::SetToggleOnOff(bool isOn) {
  // A request still waiting for its frame is dropped, since the state set here replaces it. When
  // ShowSectionProcess is the caller, the state is Changing, so OnValueChanged ignores any change
  // event raised by SetIsOn.
  StopRoutine(pending_);
  Toggle* toggle = thisToggle.Get();
  if (!toggle) return;
  toggle->SetIsOn(isOn);
  if (isOn) {
    if (EventSystem* events = EventSystem::Current()) {
      events->SetSelectedGameObject(&toggle->gameObject());
    }
  }
  // Disabling and enabling again makes it redraw in its new state.
  toggle->SetEnabled(false);
  toggle->SetEnabled(true);
}

void NavigateSectionToggle::CanInteract(bool interactable) {
  // Acts on the tabs of the whole class, whichever instance is called. Entries are never removed,
  // so those whose object no longer exists yield null and are skipped.
  for (const Ref<NavigateSectionToggle>& each : toggles()) {
    if (NavigateSectionToggle* tab = each.Get()) {
      if (Toggle* toggle = tab->thisToggle.Get()) toggle->interactable = interactable;
    }
  }
}

// ---------------------------------------------------------------------------------------
// NavigateSectionCustomBackEvent

void NavigateSectionCustomBackEvent::SetCustomBackEvent() {
  NavigateSectionsManager* navigation = Navigation();
  if (!navigation) return;
  auto step = std::make_shared<EventList<>>();
  // The step can outlive this object in the manager's list, so it holds a Ref and checks it when
  // run instead of capturing a bare `this`. Each call pushes another step, and HistoryBack uses up
  // one per back action, newest first.
  Ref<NavigateSectionCustomBackEvent> self(this);
  step->AddListener([self] {
    if (NavigateSectionCustomBackEvent* owner = self.Get()) owner->CustomBackEvent();
  });
  navigation->customHistoryBackEvents.push_back(std::move(step));
}

void NavigateSectionCustomBackEvent::CustomBackEvent() {
  if (customEvent.HasPersistentEntries()) customEvent.Invoke();
}

}  // namespace pelko
