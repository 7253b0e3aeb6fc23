/*
 * Checks how a page's handler shows and hides content as its image target is found and lost. See()
 * feeds a status by target name; the next engine step carries it through the tracker camera to the
 * target and on to the handler, which switches the lists, fires its events and writes a log line.
 * The handlers share static flags, so one page's report can change how another page reacts. Tests
 * run one plain step first so that the handlers can start and subscribe.
 */
#include "ar/target_tracking_handler.h"

#include <gtest/gtest.h>

#include "fresh_tracking_flags.h"
#include "platform/engine/transform.h"
#include "platform/tracker/simulated_tracker.h"
#include "platform/tracker/tracker_camera.h"
#include "shell/debug_log_manager.h"

namespace pelko {
namespace {

// One page target: its tracking component, the handler, content it shows and a hint it hides.
struct Page {
  GameObject* object = nullptr;
  ImageTargetBehaviour* target = nullptr;
  TargetTrackingHandler* handler = nullptr;
  GameObject* content = nullptr;
  GameObject* hint = nullptr;
  // Raised by the listeners that Listen() adds; both stay at zero for a page without them.
  int found = 0;
  int lost = 0;
};

// Members are destroyed in reverse order: the engine goes first, and the flags are reset after it,
// so nothing a handler does to them at the end reaches the next test.
struct TargetTrackingHandlerTest : ::testing::Test {
  testing::FreshTrackingFlags flags;
  Engine engine;
  DebugLogManager& console = GameObject::Create("Console").AddComponent<DebugLogManager>();
  TrackerCamera* camera = nullptr;

  TargetTrackingHandlerTest() {
    SimulatedTracker::ClearFeed();
    console.useDebugLog = true;
    GameObject& arCamera = GameObject::Create("ARCamera");
    // Held inactive until the backend factory is set, so that the camera cannot come up without
    // the simulated tracker.
    arCamera.SetActive(false);
    camera = &arCamera.AddComponent<TrackerCamera>();
    camera->SetBackendFactory([] { return std::make_unique<SimulatedTracker>(); });
    arCamera.SetActive(true);
  }

  Page MakePage(const std::string& name) {
    Page page;
    page.object = &GameObject::Create(name);
    page.target = &page.object->AddComponent<ImageTargetBehaviour>();
    // Reports are matched to targets by this name, so each page in a test needs its own.
    page.target->targetName = name;
    page.handler = &page.object->AddComponent<TargetTrackingHandler>();
    page.content = &GameObject::Create(name + "Content");
    page.hint = &GameObject::Create(name + "Hint");
    // Filled before the first step, because the handler hides the content when it starts and needs
    // the list by then.
    page.handler->toShowList = {page.content};
    page.handler->toHideList = {page.hint};
    return page;
  }

  void Listen(Page& page) {
    // The listeners hold a reference to the caller's Page, not a copy. That Page must stay where
    // it is while the engine can still report changes.
    page.handler->onTrackingFoundEvents.AddListener([&page] { ++page.found; });
    page.handler->onTrackingLostEvents.AddListener([&page] { ++page.lost; });
  }

  // What the camera sees now, handed over in the next frame.
  void See(TrackableStatus status, const std::string& name) {
    SimulatedTracker::Feed(status, name);
    engine.Step(Engine::kDefaultStep);
  }
};

TEST_F(TargetTrackingHandlerTest, FoundPageShowsItsContentAndLosingItHidesItAgain) {
  Page page = MakePage("Pelko");
  Listen(page);
  engine.Step(Engine::kDefaultStep);
  EXPECT_FALSE(page.content->activeSelf()) << "Setup hides the content at start";
  EXPECT_EQ(page.target->StatusHandlerCount(), 1u);

  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_TRUE(page.content->activeSelf());
  EXPECT_FALSE(page.hint->activeSelf());
  EXPECT_TRUE(TargetTrackingHandler::isShowing);
  EXPECT_EQ(TargetTrackingHandler::currentTargetObject.Get(), page.object);
  EXPECT_EQ(page.handler->m_NewStatus, TrackableStatus::Tracked);
  EXPECT_NE(console.logText().find("AR Target Name: Pelko"), std::string::npos);

  See(TrackableStatus::NoPose, "Pelko");
  EXPECT_FALSE(page.content->activeSelf());
  EXPECT_TRUE(page.hint->activeSelf());
  EXPECT_FALSE(TargetTrackingHandler::isShowing);
  EXPECT_EQ(page.found, 1);
  EXPECT_EQ(page.lost, 1);
  EXPECT_EQ(page.handler->m_PreviousStatus, TrackableStatus::Tracked);
}

TEST_F(TargetTrackingHandlerTest, SecondPageSeenWhileTheFirstShowsKeepsItsContentAndSaysNothing) {
  Page first = MakePage("Uno");
  Page second = MakePage("Dos");
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Uno");
  // Drops the line that finding "Uno" has logged; otherwise the search below would find that one
  // and prove nothing about "Dos".
  console.AddToLogText(true, "");
  See(TrackableStatus::Tracked, "Dos");
  EXPECT_TRUE(first.content->activeSelf());
  EXPECT_FALSE(second.content->activeSelf());
  EXPECT_EQ(console.logText().find("AR Target Name"), std::string::npos);
}

TEST_F(TargetTrackingHandlerTest, AnyLossClearsTheSharedFlagWhileTheShowingPageStaysUp) {
  Page first = MakePage("Uno");
  Page second = MakePage("Dos");
  Listen(second);
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Uno");
  See(TrackableStatus::Tracked, "Dos");
  // "Dos" never showed its content, but the flag set by "Uno" is enough for its loss to be handled
  // in full: event, hint and flag. A false isShowing therefore does not mean that no content is
  // visible.
  See(TrackableStatus::NoPose, "Dos");
  EXPECT_EQ(second.lost, 1) << "the class-wide flag says some content shows";
  EXPECT_TRUE(second.hint->activeSelf());
  EXPECT_FALSE(TargetTrackingHandler::isShowing);
  EXPECT_TRUE(first.content->activeSelf());
}

// Each report is compared with the name kept from the report before it, found or lost alike. The
// first has no match, the next two repeat the name, and a loss without a name stores nullopt,
// which no later name can equal.
TEST_F(TargetTrackingHandlerTest, SameTrackRecordFollowsTheNamesOfTheReports) {
  Page page = MakePage("Pelko");
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_FALSE(TargetTrackingHandler::GetIfIsSameTrack());
  See(TrackableStatus::NoPose, "Pelko");  // tracked → no pose: lost with the name
  EXPECT_TRUE(TargetTrackingHandler::GetIfIsSameTrack());
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_TRUE(TargetTrackingHandler::GetIfIsSameTrack());

  See(TrackableStatus::Limited, "Pelko");  // tracked → limited: lost without a name
  EXPECT_FALSE(TargetTrackingHandler::GetIfIsSameTrack());
  EXPECT_EQ(TargetTrackingHandler::lastTrackableName, std::nullopt);
  EXPECT_FALSE(page.content->activeSelf());
  // The nameless loss is still logged, with nothing after the colon.
  EXPECT_NE(console.logText().find("AR Target Name: \n"), std::string::npos);
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_FALSE(TargetTrackingHandler::GetIfIsSameTrack()) << "the nameless loss broke the chain";
}

TEST_F(TargetTrackingHandlerTest, KeptContentIgnoresLossesButTheRecordAndTheLogLine) {
  Page page = MakePage("Pelko");
  page.handler->hideToShowListOnTrackingLost = false;
  Listen(page);
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Pelko");
  // Emptied so that the line found at the end can only come from the loss, not from the find
  // before it.
  console.AddToLogText(true, "");
  See(TrackableStatus::NoPose, "Pelko");
  EXPECT_TRUE(page.content->activeSelf());
  EXPECT_TRUE(TargetTrackingHandler::isShowing);
  EXPECT_EQ(page.lost, 0);
  EXPECT_TRUE(TargetTrackingHandler::GetIfIsSameTrack());
  EXPECT_NE(console.logText().find("AR Target Name: Pelko"), std::string::npos);
}

TEST_F(TargetTrackingHandlerTest, SharedContentMovesUnderThePageFoundLastWithAClearLocalPose) {
  Page first = MakePage("Uno");
  Page second = MakePage("Dos");
  // Both pages must allow this, since by default a page seen while another shows stays hidden.
  first.handler->dontShowIfAnotherIsTracking = false;
  second.handler->dontShowIfAnotherIsTracking = false;
  GameObject& model = GameObject::Create("Model");
  // A pose unlike the default, so that the reset to zero, identity and one can be seen.
  model.transform().localPosition = {3, 4, 5};
  model.transform().localScale = {2, 2, 2};
  first.handler->attachContentOnShow = {&model.transform()};
  second.handler->attachContentOnShow = {&model.transform()};
  // Moved away from the first page, so that keeping the world pose would show up: the model would
  // end at −10 along x in its new parent instead of at zero.
  second.object->transform().localPosition = {10, 0, 0};
  engine.Step(Engine::kDefaultStep);

  See(TrackableStatus::Tracked, "Uno");
  EXPECT_EQ(model.parent(), first.object);
  // Detected counts as found just as Tracked does.
  See(TrackableStatus::Detected, "Dos");
  EXPECT_EQ(model.parent(), second.object);
  EXPECT_EQ(model.transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(model.transform().localRotation, Quat{});
  EXPECT_EQ(model.transform().localScale, Vec3::One());
}

TEST_F(TargetTrackingHandlerTest, DestroyedHandlerLeavesItsTarget) {
  Page page = MakePage("Pelko");
  engine.Step(Engine::kDefaultStep);
  // Only the handler goes; the target and its object live on. A subscription left behind would
  // call into a destroyed component at the next report.
  Destroy(page.handler);
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(page.target->StatusHandlerCount(), 0u);
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_FALSE(page.content->activeSelf());
}

TEST_F(TargetTrackingHandlerTest, SwitchedOffTargetReportsNoPoseSoItsContentGoes) {
  Page page = MakePage("Pelko");
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Pelko");
  // The target reports the loss within this call, so the checks follow without another step.
  page.target->SetEnabled(false);
  EXPECT_FALSE(page.content->activeSelf());
  EXPECT_FALSE(TargetTrackingHandler::isShowing);
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_FALSE(page.content->activeSelf()) << "a disabled target is not tracked";
}

}  // namespace
}  // namespace pelko
