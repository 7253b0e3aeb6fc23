// The AR view as the screen composes it: the camera's picture behind the 3D content, the
// content on the tracked page where the picture shows the page, the UI on top.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render3d/render_test_support.h"
#include "platform/screen/screen_display.h"
#include "platform/tracker/image_target.h"
#include "platform/tracker/simulated_tracker.h"
#include "platform/tracker/tracker_camera.h"
#include "platform/widgets/image.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeShape;
using testing::Near;
using testing::PixelOf;
using testing::Rgb;

constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 96;
constexpr int kPictureWidth = 128;  // 4:3, wider than the 2:3 screen: its sides are cut off
constexpr int kPictureHeight = 96;
constexpr Rgb kWall{0, 160, 0};
constexpr Rgb kPage{200, 0, 0};

// A camera that always sees one page, `pose` away, on a green wall, and says so each frame.
class OnePageCamera final : public TrackerBackend {
 public:
  explicit OnePageCamera(TargetPose pose) : pose_(pose) {
    picture_ = std::make_shared<Texture>(kPictureWidth, kPictureHeight, PixelFormat::RGB24);
    const CameraIntrinsics k = intrinsics();
    // Where the page's centre lands in the picture.
    const int u = static_cast<int>(k.cx + k.fx * pose.position.x / pose.position.z);
    const int v = static_cast<int>(k.cy - k.fy * pose.position.y / pose.position.z);
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x) {
        const Rgb c = std::abs(x - u) < 20 && std::abs(y - v) < 20 ? kPage : kWall;
        std::uint8_t* p =
            &picture_->pixels()[(static_cast<std::size_t>(y) * kPictureWidth + x) * 3];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
      }
    }
  }
  bool Start() override { return started_ = true; }
  void Stop() override { started_ = false; }
  [[nodiscard]] bool started() const override { return started_; }
  [[nodiscard]] std::vector<TargetReport> Poll() override {
    return {{.name = "page", .status = TrackableStatus::Tracked, .pose = pose_}};
  }
  [[nodiscard]] TexturePtr LatestFrame() override { return picture_; }
  [[nodiscard]] CameraIntrinsics intrinsics() const override {
    return {.fx = 128, .fy = 128, .cx = 64, .cy = 48};
  }
  bool SetTorch(bool) override { return false; }
  bool SetFocusMode(FocusMode) override { return false; }

 private:
  TargetPose pose_;
  TexturePtr picture_;
  bool started_ = false;
};

TexturePtr FrameShot(Engine& engine, ScreenDisplay& display) {
  TexturePtr shot;
  display.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  engine.Step(Engine::kDefaultStep);
  return shot;
}

TEST(TrackerCameraPicture, ThePageInThePictureCarriesItsContentUnderTheUiAndLeavesWithTheTracker) {
  Engine engine;
  ScreenDisplay display(engine, kScreenWidth, kScreenHeight);
  // The page a quarter width right of the view's axis, two widths ahead: in the picture its
  // centre is at (80, 48), which the cropped picture puts at (48, 48) on the screen.
  TargetPose pose = SimulatedTracker::FacingPose();
  pose.position = {0.25f, 0, 2};

  GameObject& arCamera = GameObject::Create("ARCamera");
  arCamera.SetActive(false);
  Camera& view = arCamera.AddComponent<Camera>();
  view.backgroundColor = {0, 0, 1, 1};
  auto& tracker = arCamera.AddComponent<TrackerCamera>();
  tracker.SetBackendFactory([pose] { return std::make_unique<OnePageCamera>(pose); });
  GameObject& page = GameObject::Create("Page");
  page.AddComponent<ImageTargetBehaviour>().targetName = "page";
  MeshRenderer& box = MakeShape(PrimitiveType::Cube, "Box", {0, 0, 0}, {1, 1, 0, 1});
  box.gameObject().SetParent(&page);
  box.transform().localScale = {0.25f, 0.25f, 0.25f};
  GameObject& canvas = testing::MakeCanvas("Canvas");
  testing::MakeImageRect("Bar", canvas, {0, 0, kScreenWidth, 8}).GetComponent<Image>()->color = {
      1, 0, 1, 1};
  arCamera.SetActive(true);
  engine.Step(Engine::kDefaultStep);

  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  // tan(fov / 2) = 48 / 128: the view sees the picture's full height.
  EXPECT_NEAR(view.fieldOfView, 41.11f, 0.01f);
  EXPECT_TRUE(Near(PixelOf(*shot, 4, 4), kWall)) << PixelOf(*shot, 4, 4);
  // The box (about 17 px across) sits on the middle of the page (40 px across).
  for (const int x : {42, 48, 54}) {
    EXPECT_TRUE(Near(PixelOf(*shot, x, 48), {255, 255, 0})) << x << ": " << PixelOf(*shot, x, 48);
  }
  for (const auto& [x, y] : {std::pair{31, 48}, {63, 48}, {48, 31}, {48, 65}}) {
    EXPECT_TRUE(Near(PixelOf(*shot, x, y), kPage)) << x << "," << y << ": " << PixelOf(*shot, x, y);
  }
  EXPECT_TRUE(Near(PixelOf(*shot, 20, 48), kWall)) << PixelOf(*shot, 20, 48);
  EXPECT_EQ(PixelOf(*shot, 32, kScreenHeight - 2), (Rgb{255, 0, 255}));  // the UI on top

  tracker.SetEnabled(false);
  TexturePtr off = FrameShot(engine, display);
  ASSERT_TRUE(off);
  EXPECT_EQ(view.backgroundTexture, nullptr);
  EXPECT_TRUE(Near(PixelOf(*off, 4, 4), {0, 0, 255})) << PixelOf(*off, 4, 4);
}

}  // namespace
}  // namespace pelko
