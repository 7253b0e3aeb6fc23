/*
 * Walks a section navigator through changes between three sections and checks its state, history,
 * visible objects and events. A change runs over engine frames: ShowSection sets the state to
 * Changing, input goes off, the old section leaves, the target loads, and the state becomes
 * Complete with input on again. Settle runs two seconds, more than the 1.25 s or so of a plain
 * change, before the outcome is read. Going back takes the same route, unless a dialog or custom
 * event uses the request first or a back button's wait blocks it.
 */
#include "shell/navigate_sections_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/toggle.h"
#include "shell/dialog_back_stack.h"
#include "shell/navigate_section_controls.h"
#include "ui/auto_text_writer.h"

namespace pelko {
namespace {

struct NavigationTest : ::testing::Test {
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  GameObject& frame = GameObject::Create("Frame");
  Label& header = GameObject::Create("Header", &frame).AddComponent<Label>();
  std::vector<GameObject*> sections;
  std::vector<std::string> journal;
  NavigateSectionsManager* navigation = nullptr;

  NavigationTest() {
    events.AddComponent<EventSystem>();
    GameObject& managerObject = GameObject::Create("Navigation");
    managerObject.SetActive(false);
    navigation = &managerObject.AddComponent<NavigateSectionsManager>();
    navigation->currentSectionName = &header;
    for (const char* name : {"Noticias", "Album", "Cuenta"}) {
      GameObject& section = GameObject::Create(name, &frame);
      // The list is empty on the first pass only, so "Noticias" starts visible and the others
      // hidden.
      section.SetActive(sections.empty());
      NavigationSection entry;
      entry.name = name;
      // The id is the entry's index, 0 to 2, which lets the tests use one number for both.
      entry.id = static_cast<int>(sections.size());
      entry.sectionObject = &section;
      // Each listener captures its own copy of the name, because the events fire long after this
      // loop has ended.
      const std::string label = name;
      entry.eventOnStartToLeave.AddListener(
          [this, label] { journal.push_back(label + " leaves"); });
      entry.eventOnExit.AddListener([this, label] { journal.push_back(label + " exit"); });
      entry.eventOnInitLoad.AddListener([this, label] { journal.push_back(label + " load"); });
      entry.eventOnInitLoadComplete.AddListener(
          [this, label] { journal.push_back(label + " complete"); });
      navigation->navigationSections.push_back(std::move(entry));
      sections.push_back(&section);
    }
    managerObject.SetActive(true);
    engine.Step(1 / 60.f);
  }

  void Settle() { engine.RunFor(2.0); }
  std::vector<int> History() const {
    std::vector<int> ids;
    for (const auto& h : navigation->historySections) ids.push_back(h.id);
    return ids;
  }
};

TEST_F(NavigationTest, ChangeWithoutAnimatorsTakesOneAndAQuarterSecondsWithInputOff) {
  navigation->ShowSection(1, false);
  EXPECT_EQ(navigation->currentNavigationState, NavigationState::Changing);
  const double start = Time::time();
  // Input goes off once the change has begun to run, so a step is taken before looking.
  engine.Step(1 / 60.f);
  EXPECT_FALSE(events.activeSelf());
  ASSERT_TRUE(engine.RunUntil(
      [&] { return navigation->currentNavigationState == NavigationState::Complete; }, 3));
  const double took = Time::time() - start;
  EXPECT_GT(took, 1.25);
  // The change may take up to four frames of 1/60 s more than its waits, which gives an upper
  // bound of about 1.32 s.
  EXPECT_LT(took, 1.25 + 4.0 / 60);
  EXPECT_TRUE(events.activeSelf());
  EXPECT_FALSE(sections[0]->activeSelf());
  EXPECT_TRUE(sections[1]->activeSelf());
  EXPECT_EQ(navigation->currentSection, 1);
  // The history lists the sections that were left, oldest first; the open section is not part of
  // it.
  EXPECT_EQ(History(), (std::vector<int>{0}));
  EXPECT_EQ(header.GetText(), "Album");
  EXPECT_EQ(journal, (std::vector<std::string>{"Noticias leaves", "Noticias exit", "Album load",
                                               "Album complete"}));
}

TEST_F(NavigationTest, RequestsToTheOpenSectionOrDuringAChangeAreRefused) {
  navigation->ShowSection(0, false);
  EXPECT_NE(navigation->currentNavigationState, NavigationState::Changing);
  navigation->ShowSection(1, false);
  // Both requests arrive while the change to 1 is running and are dropped, not queued; otherwise
  // the test would end in section 2 or back in 0.
  navigation->ShowSection(2, false);
  navigation->HistoryBack();
  Settle();
  EXPECT_EQ(navigation->currentSection, 1);
  EXPECT_EQ(History(), (std::vector<int>{0}));
}

TEST_F(NavigationTest, ForwardTwiceThenBackTwiceWalksTheHistoryAndEmptiesIt) {
  navigation->ShowSection(1, false);
  Settle();
  navigation->ShowSection(2, false);
  Settle();
  EXPECT_EQ(History(), (std::vector<int>{0, 1}));
  // Going back removes the last entry and opens it without recording the section it leaves: {0, 1}
  // becomes {0}, then empty. If back moves were recorded too, the history would never run out.
  navigation->HistoryBack();
  Settle();
  EXPECT_EQ(navigation->currentSection, 1);
  navigation->HistoryBack();
  Settle();
  EXPECT_EQ(navigation->currentSection, 0);
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(sections[0]->activeSelf());
}

TEST_F(NavigationTest, CustomBackEventIsConsumedFirstButOnlyWithAHistory) {
  int closed = 0;
  auto closePanel = std::make_shared<EventList<>>();
  closePanel->AddListener([&] { ++closed; });
  navigation->customHistoryBackEvents.push_back(closePanel);
  navigation->HistoryBack();  // empty history: nothing at all
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(navigation->customHistoryBackEvents.size(), 1u);

  navigation->ShowSection(1, false);
  Settle();
  // The custom event uses up this request: the panel closes, the section and history stay, and the
  // event is removed, so the next request goes back for real.
  navigation->HistoryBack();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(navigation->currentNavigationState, NavigationState::Complete);
  EXPECT_EQ(History(), (std::vector<int>{0}));
  navigation->HistoryBack();
  Settle();
  EXPECT_EQ(navigation->currentSection, 0);
}

TEST_F(NavigationTest, HeldEscapeKeyGoesBackOnceTheChangeAllows) {
  navigation->ShowSection(1, false);
  Settle();
  InputFeed::SetKey(KeyCode::Escape, true);
  // One step with the key down is enough to start the change; the key is released before settling.
  engine.Step(1 / 60.f);
  EXPECT_EQ(navigation->currentNavigationState, NavigationState::Changing);
  InputFeed::SetKey(KeyCode::Escape, false);
  InputFeed::EndFrame();
  Settle();
  EXPECT_EQ(navigation->currentSection, 0);
}

TEST_F(NavigationTest, AnOpenDialogTakesTheBackKeyAndTheSectionStays) {
  navigation->ShowSection(1, false);
  Settle();
  GameObject& lower = GameObject::Create("Gate");
  GameObject& upper = GameObject::Create("Alert");
  std::vector<std::string> answered;
  // The dialog opened last answers first, and each answer hides its own object, as a real dialog
  // would.
  DialogBackStack::Opened(lower, [&] {
    answered.push_back("gate");
    lower.SetActive(false);
  });
  DialogBackStack::Opened(upper, [&] {
    answered.push_back("alert");
    upper.SetActive(false);
  });
  DialogBackStack::Opened(lower, [&] {  // re-opened under the alert: keeps its place
    answered.push_back("gate");
    lower.SetActive(false);
  });
  // Holds the key for the given number of frames, releases it and settles, so that a section
  // change set off by mistake would be complete by the time of the checks.
  const auto pressFor = [&](int frames) {
    InputFeed::SetKey(KeyCode::Escape, true);
    for (int i = 0; i < frames; ++i) {
      engine.Step(1 / 60.f);
      InputFeed::EndFrame();
    }
    InputFeed::SetKey(KeyCode::Escape, false);
    engine.Step(1 / 60.f);
    InputFeed::EndFrame();
    Settle();
  };
  pressFor(10);  // held: one answer, and no going back behind it
  EXPECT_EQ(answered, (std::vector<std::string>{"alert"}));
  EXPECT_EQ(navigation->currentSection, 1);
  pressFor(1);
  EXPECT_EQ(answered, (std::vector<std::string>{"alert", "gate"}));
  EXPECT_EQ(navigation->currentSection, 1);
  pressFor(1);  // no dialog left: the key goes back again
  EXPECT_EQ(navigation->currentSection, 0);
}

TEST_F(NavigationTest, BackButtonWithAWaitBlocksTheBackKeyForThatLong) {
  navigation->ShowSection(1, false);
  Settle();
  GameObject& backObject = GameObject::Create("Back");
  backObject.SetActive(false);
  // The button is configured while inactive because its wait starts when it is enabled.
  auto& back = backObject.AddComponent<NavigateSectionButton>();
  back.isBackButton = true;
  back.waitForInteractionOnEnableTime = 2;
  backObject.SetActive(true);
  EXPECT_FALSE(navigation->canHistoryBack);
  // This request falls within the wait and is ignored. The runs of 1.9 s and 0.2 s put the checks
  // just before and just after the 2 s limit.
  navigation->HistoryBack();
  engine.RunFor(1.9);
  EXPECT_EQ(navigation->currentSection, 1);
  engine.RunFor(0.2);
  EXPECT_TRUE(navigation->canHistoryBack);
  // Hiding the button after its wait is over must leave going back allowed.
  backObject.SetActive(false);
  EXPECT_TRUE(navigation->canHistoryBack);
}

TEST_F(NavigationTest, TitleIsRetypedThroughTheHeadersTypewriter) {
  auto& writer = header.gameObject().AddComponent<AutoTextWriter>();
  writer.writerTextStartDelay = 0;
  writer.writerTextDelay = 0;
  writer.SetTextAndWrite("Noticias", false);
  // Ten frames cover the eight letters of "Noticias", so the typing is finished before the change
  // starts erasing.
  engine.StepFrames(10);
  navigation->ShowSection(2, false);
  engine.Step(1 / 60.f);
  EXPECT_EQ(header.GetText(), "Noticia");  // erasing, not replaced at once
  Settle();
  EXPECT_EQ(header.GetText(), "Cuenta");
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

// The leaving section has a "Hide" animation of 0.5 s. With waitForAnimationComplete off, the
// target must not wait for it, so for a while both sections are visible.
TEST_F(NavigationTest, NoWaitForTheLeavingAnimationShowsTheTargetOneFrameAfterExit) {
  auto& animator = sections[0]->AddComponent<Animator>();
  animator.states = {{.name = "Idle"}, {.name = "Hide", .length = 0.5f, .hideObjectOnEnd = true}};
  animator.transitions = {{.from = "*", .to = "Hide", .trigger = "Hide"}};
  navigation->navigationSections[0].waitForAnimationComplete = false;
  std::int64_t exitFrame = -1, shownFrame = -1;
  navigation->navigationSections[0].eventOnExit.AddListener(
      [&] { exitFrame = Time::frameCount(); });
  navigation->ShowSection(1, false);
  for (int i = 0; i < 10 && shownFrame < 0; ++i) {
    engine.Step(1 / 60.f);
    // The exit listener reads frameCount during a frame, while this line reads it after Step has
    // moved it on; taking 1 off makes the two comparable.
    if (sections[1]->activeSelf()) shownFrame = Time::frameCount() - 1;
  }
  EXPECT_EQ(shownFrame, exitFrame + 1);
  EXPECT_TRUE(sections[0]->activeSelf());  // its "Hide" animation takes it away, not the code
  // Two seconds outlast the animation, whose hideObjectOnEnd then switches the section off.
  Settle();
  EXPECT_FALSE(sections[0]->activeSelf());
}

TEST_F(NavigationTest, TappingTheOpenSectionsTabLeavesItOnAndChangesNothing) {
  std::vector<NavigateSectionToggle*> tabs;
  for (int i = 0; i < 2; ++i) {
    GameObject& tabObject = GameObject::Create("Tab" + std::to_string(i));
    // goToSection and the section's tabToggle are both set before the tab wakes, so it never runs
    // with the default target.
    tabObject.SetActive(false);
    tabObject.AddComponent<Toggle>();
    auto& tab = tabObject.AddComponent<NavigateSectionToggle>();
    tab.goToSection = i;
    navigation->navigationSections[static_cast<std::size_t>(i)].tabToggle = &tab;
    tabObject.SetActive(true);
    tabs.push_back(&tab);
  }
  engine.Step(1 / 60.f);
  tabs[0]->thisToggle->SetIsOn(true);
  tabs[0]->thisToggle->SetIsOn(false);  // the tap on the open tab
  // Section 0 is already open, so the tab is switched back on and no change starts; without that,
  // no tab would show as selected.
  EXPECT_TRUE(tabs[0]->thisToggle->isOn);
  Settle();
  EXPECT_EQ(navigation->currentSection, 0);

  tabs[1]->thisToggle->SetIsOn(true);
  Settle();
  EXPECT_EQ(navigation->currentSection, 1);
  // The test does not touch the first tab here; the change of section is what switches it off.
  EXPECT_FALSE(tabs[0]->thisToggle->isOn);
  EXPECT_TRUE(tabs[1]->thisToggle->isOn);
}

}  // namespace
}  // namespace pelko
