/*
 * Checks how showing a section starts the tracker camera behind a loader and how hiding it undoes
 * that. The fixture wires an inactive section to a disabled camera; activating the section begins
 * the timed sequence, and RunFor() moves it along to points just before and after each change.
 */
#include "ar/tracker_start_on_show_section.h"

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/store/settings.h"
#include "platform/tracker/simulated_tracker.h"
#include "services/service_test_scene.h"

namespace pelko {
namespace {

struct TrackerStartTest : ::testing::Test {
  Engine engine;
  testing::ServiceScene scene{engine};
  GameObject& section = GameObject::Create("SectionRA");
  TrackerCamera* camera = nullptr;
  TrackerStartOnShowSection* start = nullptr;
  GameObject* intro = nullptr;
  Animator* scanHint = nullptr;

  TrackerStartTest() {
    // Static state that the time-out test switches off, so it is set again for every test.
    SimulatedTracker::SetCameraPresent(true);
    GameObject& arCamera = GameObject::Create("ARCamera");
    arCamera.SetActive(false);
    camera = &arCamera.AddComponent<TrackerCamera>();
    // The object becomes active below but this component stays disabled, so only the section can
    // start the camera.
    camera->SetEnabled(false);
    camera->SetBackendFactory([] { return std::make_unique<SimulatedTracker>(); });
    arCamera.SetActive(true);

    // Inactive while it is wired, because initOnEnable makes the component act as soon as it is
    // enabled.
    section.SetActive(false);
    start = &section.AddComponent<TrackerStartOnShowSection>();
    start->trackerBehaviour = camera;
    start->initOnEnable = true;
    intro = &GameObject::Create("Intro", &section);
    intro->SetActive(false);
    GameObject& hint = GameObject::Create("ScanHint", &section);
    scanHint = &hint.AddComponent<Animator>();
    start->ShowAnimationObjects = {intro};
    start->HideAnimationObjects = {&hint};
  }

  bool LoaderOpen() const {
    return scene.loader->currentLoaderBoxState == CurrentLoaderBoxState::Loading;
  }
};

TEST_F(TrackerStartTest, ShownSectionStartsTheCameraBehindTheLoaderAndThenBringsItsIntroIn) {
  section.SetActive(true);
  EXPECT_TRUE(LoaderOpen());
  EXPECT_EQ(scene.loader->title->GetText(), "Iniciando");
  // The first wait lasts one second: the camera is off at 0.9 s and on at 1.1 s. A second wait of
  // the same length ends before 2.1 s.
  engine.RunFor(0.9);
  EXPECT_FALSE(camera->enabled());
  engine.RunFor(0.2);
  EXPECT_TRUE(camera->enabled());
  EXPECT_TRUE(camera->IsTrackerStarted());
  EXPECT_FALSE(intro->activeSelf() && !LoaderOpen()) << "the second wait still runs";
  engine.RunFor(1.0);
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_FALSE(LoaderOpen());
  EXPECT_FALSE(scene.BoxOpen());

  // Hiding puts everything back for the next showing: camera and intro off, scan hint on.
  section.SetActive(false);
  EXPECT_FALSE(camera->enabled());
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_TRUE(scanHint->gameObject().activeSelf());
}

TEST_F(TrackerStartTest, CameraThatNeverStartsEndsTheWaitAfterTheTimeOutAndTellsTheReader) {
  SimulatedTracker::SetCameraPresent(false);
  Settings settings;
  settings.Set("ar.tracker_start_timeout", "3");
  Settings::SetCurrent(settings);
  section.SetActive(true);
  // Two seconds of fixed waits come before the three-second time-out, so the loader is still open
  // at 4.9 s and gone at 5.1 s.
  engine.RunFor(2 + 2.9);
  EXPECT_TRUE(LoaderOpen());
  EXPECT_FALSE(scene.BoxOpen());
  engine.RunFor(0.2);
  EXPECT_FALSE(LoaderOpen());
  ASSERT_TRUE(scene.BoxOpen());
  EXPECT_EQ(scene.BoxTitle(), "Cámara");
  EXPECT_NE(scene.BoxText().find("No se pudo iniciar la cámara"), std::string::npos);
  EXPECT_FALSE(intro->activeSelf());
}

TEST_F(TrackerStartTest, HidingTheSectionWhileItStartsClosesTheLoader) {
  section.SetActive(true);
  // Still inside the first wait, before the camera is enabled. Hiding has to close the loader at
  // once, as no further frame runs before the checks.
  engine.RunFor(0.5);
  section.SetActive(false);
  EXPECT_FALSE(LoaderOpen());
  EXPECT_FALSE(camera->enabled());
}

}  // namespace
}  // namespace pelko
