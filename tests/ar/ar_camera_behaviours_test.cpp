// The per-target show/hide handlers, the tracker's camera pose, its smoothing and the torch
// and focus buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "ar/camera_trigger_buttons.h"
#include "ar/custom_trackable_event_handler.h"
#include "ar/target_show_hide_handler.h"
#include "ar/target_tracking_handler.h"
#include "ar/tracked_camera_smooth.h"
#include "fresh_tracking_flags.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/tracker/simulated_tracker.h"
#include "platform/tracker/tracker_camera.h"
#include "platform/widgets/button.h"
#include "platform/widgets/toggle.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {
namespace {

// A camera that records what its buttons asked of it.
struct DeviceLog {
  std::vector<bool> torch;
  std::vector<FocusMode> focus;
};

// Poll passes through to a SimulatedTracker, so reports given to the static Feed still reach the
// camera, while torch and focus requests end in the log instead of a device. Start and started
// answer true without touching inner_.
class RecordingCamera final : public TrackerBackend {
 public:
  // Keeps a reference, not a copy: the tests read the log after the backend has been handed over
  // to the TrackerCamera, so the log belongs to the fixture.
  explicit RecordingCamera(DeviceLog& log) : log_(log) {}
  bool Start() override { return true; }
  void Stop() override {}
  [[nodiscard]] bool started() const override { return true; }
  [[nodiscard]] std::vector<TargetReport> Poll() override { return inner_.Poll(); }
  // Records first and then answers false, so the button tests run against a backend that never
  // reports success.
  bool SetTorch(bool on) override {
    log_.torch.push_back(on);
    return false;
  }
  bool SetFocusMode(FocusMode mode) override {
    log_.focus.push_back(mode);
    return false;
  }

 private:
  DeviceLog& log_;
  SimulatedTracker inner_;
};

struct ArCameraTest : ::testing::Test {
  // Declared before engine, so it is constructed before the engine and destroyed after it.
  testing::FreshTrackingFlags flags;
  Engine engine;
  DeviceLog device;
  GameObject* arCamera = nullptr;
  TrackerCamera* camera = nullptr;

  // The feed is static and outlives a single fixture; clearing it here keeps reports from an
  // earlier test out of this one.
  ArCameraTest() { SimulatedTracker::ClearFeed(); }

  // The object is inactive while the component is added, so the recording backend's factory is in
  // place before the camera goes active. Setting the factory after activation could leave the
  // camera with another backend.
  void MakeCamera() {
    arCamera = &GameObject::Create("ARCamera");
    arCamera->SetActive(false);
    camera = &arCamera->AddComponent<TrackerCamera>();
    camera->SetBackendFactory([this] { return std::make_unique<RecordingCamera>(device); });
    arCamera->SetActive(true);
  }

  // Feeds one report and steps one frame, so the handlers have reacted to it by the time this
  // returns.
  void See(TrackableStatus status, const std::string& name) {
    SimulatedTracker::Feed(status, name);
    engine.Step(Engine::kDefaultStep);
  }
};

// ExtendedTracked must count as found and Limited as lost, although the two lie next to each other
// in tracking quality.
TEST_F(ArCameraTest, ShowHideHandlerShowsItsListAndNamesThePageInThePlatformLog) {
  MakeCamera();
  GameObject& page = GameObject::Create("Page");
  page.AddComponent<ImageTargetBehaviour>().targetName = "Pelko";
  auto& handler = page.AddComponent<TargetShowHideHandler>();
  GameObject& content = GameObject::Create("Content");
  GameObject& hint = GameObject::Create("Hint");
  handler.toShowList = {&content};
  handler.toHideList = {&hint};
  // One frame without a report is enough to hide the show list; the content does not wait for a
  // first loss.
  engine.Step(Engine::kDefaultStep);
  EXPECT_FALSE(content.activeSelf());

  Log::Capture log;
  See(TrackableStatus::ExtendedTracked, "Pelko");
  EXPECT_TRUE(content.activeSelf());
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_TRUE(TargetShowHideHandler::GetIsShowingState());
  EXPECT_FALSE(TargetTrackingHandler::isShowing) << "each class has its own flag";
  See(TrackableStatus::Limited, "Pelko");
  EXPECT_FALSE(content.activeSelf());
  EXPECT_TRUE(hint.activeSelf());
  EXPECT_TRUE(log.Contains("Trackable Pelko found"));
  EXPECT_TRUE(log.Contains("OnTrackingFound"));
  EXPECT_TRUE(log.Contains("OnTrackingLost"));
  EXPECT_FALSE(log.Contains("Trackable Pelko lost")) << "extended → limited carries no name";
}

// The environment is switched by its active state, the canvas by its enabled flag. Tracked turns
// both on and NoPose turns both off.
TEST_F(ArCameraTest, CustomHandlerSwitchesTheEnvironmentAndEveryCanvasBelowThePage) {
  MakeCamera();
  GameObject& page = GameObject::Create("Page");
  page.AddComponent<ImageTargetBehaviour>().targetName = "Mundo";
  auto& handler = page.AddComponent<CustomTrackableEventHandler>();
  GameObject& environment = GameObject::Create("Environment");
  environment.SetActive(false);
  handler.EnviromentRA = &environment;
  GameObject& hidden = GameObject::Create("Hidden", &page);
  // The canvas sits disabled on an inactive child, so a search that skipped inactive objects would
  // miss it and the test would fail.
  hidden.SetActive(false);
  auto& canvas = hidden.AddComponent<UiCanvas>();
  canvas.SetEnabled(false);
  engine.Step(Engine::kDefaultStep);

  See(TrackableStatus::Tracked, "Mundo");
  EXPECT_TRUE(environment.activeSelf());
  EXPECT_TRUE(canvas.enabled()) << "hidden objects are included";
  See(TrackableStatus::NoPose, "Mundo");
  EXPECT_FALSE(environment.activeSelf());
  EXPECT_FALSE(canvas.enabled());
}

TEST_F(ArCameraTest, CameraSitsWhereThePageAtTheOriginIsSeenFrom) {
  MakeCamera();
  GameObject& page = GameObject::Create("Page");
  page.AddComponent<ImageTargetBehaviour>().targetName = "Pelko";
  engine.Step(Engine::kDefaultStep);
  See(TrackableStatus::Tracked, "Pelko");
  EXPECT_EQ(camera->centreTarget(), "Pelko");
  // The simulated page lies two widths ahead, facing the camera: the camera is two widths
  // above the page (out of its plane), looking down at it with the page's top ahead.
  const Vec3 at = arCamera->transform().position();
  EXPECT_NEAR(at.x, 0, 1e-5);
  EXPECT_NEAR(at.y, 2, 1e-5);
  EXPECT_NEAR(at.z, 0, 1e-5);
  // Local z is the viewing direction and local y the top of the picture. Looking straight down
  // therefore gives forward.y = -1, and the page's top ahead gives up.z = 1.
  const Vec3 forward = arCamera->transform().rotation().Rotate({0, 0, 1});
  EXPECT_NEAR(forward.y, -1, 1e-5);
  const Vec3 up = arCamera->transform().rotation().Rotate({0, 1, 0});
  EXPECT_NEAR(up.z, 1, 1e-5);
}

TEST_F(ArCameraTest, SmoothingWaitsForShownContentThenCoversThreeQuartersOfEachMove) {
  GameObject& mover = GameObject::Create("Camera");
  auto& smooth = mover.AddComponent<TrackedCameraSmooth>();
  // Moves the camera between Update and LateUpdate, as the tracker does.
  Vec3 next{4, 0, 0};
  // Holds a pointer to the test's local next and reads it again each frame, so the test moves the
  // camera by assigning to that variable.
  struct Mover : Behaviour {
    Vec3* next = nullptr;
    void Start() override { (void)StartRoutine(Loop()); }
    Routine Loop() {
      for (;;) {
        // Waiting comes before the first write, so the position changes a frame after the loop
        // begins; hence the two frames stepped before the first check.
        co_await NextFrame();
        transform().SetPosition(*next);
      }
    }
  };
  mover.AddComponent<Mover>().next = &next;
  engine.StepFrames(2);
  EXPECT_FALSE(smooth.canSmooth);
  EXPECT_EQ(mover.transform().position(), next) << "no smoothing before content shows";

  // Set by hand in place of a found page: this static flag is what smoothing waits for, and one
  // frame later canSmooth follows it.
  TargetTrackingHandler::isShowing = true;
  engine.Step(Engine::kDefaultStep);
  EXPECT_TRUE(smooth.canSmooth);
  next = {8, 0, 0};
  engine.Step(Engine::kDefaultStep);
  // The camera was at x = 4 and is moved to 8; three quarters of that move of 4 is 3, so it ends
  // the frame at 7.
  EXPECT_NEAR(mover.transform().position().x, 4 + 0.75f * 4, 1e-5);
}

TEST_F(ArCameraTest, FocusButtonCyclesThroughTheFiveModes) {
  GameObject& object = GameObject::Create("Focus");
  auto& button = object.AddComponent<Button>();
  auto& focus = object.AddComponent<CameraFocusModeTriggerButton>();
  engine.Step(Engine::kDefaultStep);
  button.Press();
  EXPECT_EQ(focus.currentFocusMode, 0) << "no tracker camera: nothing happens";

  // The camera appears after the button has started and with no frame in between, so the button
  // has to look for it at the time of the press.
  MakeCamera();
  Log::Capture log;
  for (int i = 0; i < 5; ++i) button.Press();
  // Five presses give five different modes, from TriggerAuto to Normal. The earlier press without
  // a camera must not have used up a step of the cycle.
  EXPECT_EQ(device.focus,
            (std::vector<FocusMode>{FocusMode::TriggerAuto, FocusMode::ContinuousAuto,
                                    FocusMode::Infinity, FocusMode::Macro, FocusMode::Normal}));
  EXPECT_TRUE(log.Contains("Current Focus Mode: FOCUS_MODE_MACRO"));
}

// The same component serves both widgets: beside a Button it flips the torch on each press, beside
// a Toggle it passes on the toggle's new state.
TEST_F(ArCameraTest, TorchButtonFlipsAndTorchToggleFollowsItsState) {
  MakeCamera();
  GameObject& pressed = GameObject::Create("Torch");
  auto& button = pressed.AddComponent<Button>();
  pressed.AddComponent<CameraFlashLightTriggerButton>();
  GameObject& toggled = GameObject::Create("TorchToggle");
  auto& toggle = toggled.AddComponent<Toggle>();
  toggled.AddComponent<CameraFlashLightTriggerButton>();
  engine.Step(Engine::kDefaultStep);

  Log::Capture log;
  button.Press();
  button.Press();
  toggle.SetIsOn(true);
  toggle.SetIsOn(false);
  // The first pair comes from the two presses, the second from the toggle. The flip goes on to
  // false even though the backend answered false to the first request.
  EXPECT_EQ(device.torch, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(log.Contains("Is On: True"));
}

}  // namespace
}  // namespace pelko
