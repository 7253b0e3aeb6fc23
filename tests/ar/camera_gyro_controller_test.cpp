/*
 * Checks which of the two camera controllers runs on a platform and how each one turns the camera.
 * The fixture picks a platform and builds the camera, a test feeds simulated gyro angles or mouse
 * input, and Step() runs one engine frame. Platform and input are set through static calls, so
 * they are shared by the whole process and set up anew before each test.
 */
#include "ar/camera_gyro_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ar/camera_mouse_rotate.h"
#include "platform/engine/engine.h"
#include "platform/engine/rotation_math.h"
#include "platform/input/input.h"
#include "platform/input/simulated_gyro.h"
#include "platform/store/platform_info.h"

namespace pelko {
namespace {

class CameraGyroTest : public ::testing::Test {
 protected:
  void UsePlatform(RuntimePlatform platform) {
    PlatformInfo info = PlatformInfo::Current();
    info.platform = platform;
    PlatformInfo::SetCurrent(info);
  }
  void SetUp() override {
    InputFeed::Reset();
    UsePlatform(RuntimePlatform::Android);
  }
  void TearDown() override { InputFeed::Reset(); }

  // A camera with both controllers, as the virtual world has it.
  GameObject& MakeCamera() {
    GameObject& object = GameObject::Create("Main Camera");
    object.tag = "MainCamera";
    object.AddComponent<Camera>();
    object.AddComponent<CameraMouseRotate>();
    object.AddComponent<CameraGyroController>();
    return object;
  }
  void Step() {
    // The input frame closes after the engine step, so what a test has fed beforehand is still
    // current while the components run.
    engine.Step(Engine::kDefaultStep);
    InputFeed::EndFrame();
  }
  Engine engine;
};

TEST_F(CameraGyroTest, OnADeviceTheCameraCoversAFifthOfTheRemainingTurnEachFrame) {
  SetSimulatedGyroAngles(40, 20, 0);
  GameObject& camera = MakeCamera();
  // No frame has run yet: the mouse controller is already off once the components are added, so
  // the platform must be set before MakeCamera().
  EXPECT_FALSE(camera.GetComponent<CameraMouseRotate>()->enabled());
  const Quat target = Quat::Euler(20, 40, 0);
  Step();  // starts (base taken at the identity heading) and takes the first step
  EXPECT_TRUE(Input::gyro().enabled);
  EXPECT_TRUE(Input::gyro().compensateSensors);
  const float first = AngleBetween(Quat{}, target);
  for (int n = 1; n <= 12; ++n) {
    // The whole turn is about 44.5°. One step is done before the loop, so n = 1 expects 44.5 × 0.8
    // ≈ 35.6° left and n = 12 about 3.1°.
    EXPECT_NEAR(AngleBetween(camera.transform().rotation(), target), first * std::pow(0.8f, n),
                0.05f)
        << n;
    Step();
  }
}

TEST_F(CameraGyroTest, ACameraLookingStraightDownStartsFromTheIdentityBase) {
  GameObject& camera = MakeCamera();
  // Set before the first Step(), because the base is taken when the controller starts. Pitched by
  // 90°, the forward direction has no horizontal part that could give a heading.
  camera.transform().localRotation = Quat::Euler(90, 0, 0);
  Step();
  EXPECT_EQ(camera.GetComponent<CameraGyroController>()->cameraBase, Quat{});
  camera.transform().localRotation = Quat::Euler(0, 90, 0);
  auto& other = GameObject::Create("Turned").AddComponent<CameraGyroController>();
  other.transform().localRotation = Quat::Euler(0, 90, 0);
  Step();
  EXPECT_NEAR(AngleBetween(other.cameraBase, Quat::Euler(0, 90, 0)), 0, 0.05f);
}

TEST_F(CameraGyroTest, ForcedFieldOfViewHoldsWhateverChangedItDuringTheFrame) {
  GameObject& object = MakeCamera();
  auto& gyro = *object.GetComponent<CameraGyroController>();
  gyro.forceFieldOfView = true;
  Step();
  auto* camera = object.GetComponent<Camera>();
  camera->fieldOfView = 35;
  Step();
  EXPECT_EQ(camera->fieldOfView, 60);
}

TEST_F(CameraGyroTest, OnTheDesktopEditorMouseLookTurnsTheCameraAndPitchStopsAt45) {
  UsePlatform(RuntimePlatform::WindowsEditor);
  GameObject& camera = MakeCamera();
  Step();
  EXPECT_FALSE(camera.GetComponent<CameraGyroController>()->enabled());
  auto& mouse = *camera.GetComponent<CameraMouseRotate>();
  EXPECT_TRUE(mouse.enabled());
  InputFeed::SetMousePosition({100, 100});
  Step();
  InputFeed::SetMouseButton(1, true);
  // Each frame adds 6 × 100 / 60 = 10 to both angles, so the pitch reaches its limit in the fifth
  // frame while the yaw runs on to 300.
  for (int i = 1; i <= 30; ++i) {
    InputFeed::SetMousePosition(
        {100.0f + 6.0f * static_cast<float>(i), 100.0f + 6.0f * static_cast<float>(i)});
    Step();
  }
  EXPECT_EQ(mouse.rotationY, 45);  // 30 frames × 6 px × 100 × 1/60 s would be 300
  EXPECT_NEAR(mouse.rotationX, 300, 0.1f);
  const Vec3 euler = camera.transform().localEulerAngles();
  EXPECT_NEAR(euler.x, 315, 0.05f);  // −45
  EXPECT_NEAR(euler.y, 300, 0.05f);
  // The button goes up in a frame of its own, so the jump to {0, 0} happens with no button held
  // and must leave the yaw alone.
  InputFeed::SetMouseButton(1, false);
  Step();
  InputFeed::SetMousePosition({0, 0});
  Step();
  EXPECT_NEAR(mouse.rotationX, 300, 0.1f);
}

TEST_F(CameraGyroTest, TheLinuxDesktopRunsBothTheSimulatedGyroAndMouseLook) {
  UsePlatform(RuntimePlatform::LinuxPlayer);
  GameObject& rig = GameObject::Create("Rig");
  auto& mouse = rig.AddComponent<CameraMouseRotate>();
  auto& gyro = GameObject::Create("Camera", &rig).AddComponent<CameraGyroController>();
  Step();
  EXPECT_TRUE(mouse.enabled());
  EXPECT_TRUE(gyro.enabled());
}

}  // namespace
}  // namespace pelko
