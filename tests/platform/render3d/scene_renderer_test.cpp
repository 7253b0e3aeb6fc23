#include "platform/render3d/scene_renderer.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render3d/frame_composer.h"
#include "platform/render3d/light.h"
#include "platform/render3d/render_test_support.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/image.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeMainCamera;
using testing::MakeShape;
using testing::Near;
using testing::PixelOf;
using testing::Rgb;

constexpr int kWidth = 64;
constexpr int kHeight = 96;

// A picture of `columns` × `rows` blocks of `block` pixels, coloured row by row.
TexturePtr Blocks(int columns, int rows, int block, std::initializer_list<Rgb> colors) {
  auto texture = std::make_shared<Texture>(columns * block, rows * block, PixelFormat::RGB24);
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      const Rgb c = *(colors.begin() + (y / block) * columns + x / block);
      auto* p = &texture->pixels()[(static_cast<std::size_t>(y) * texture->width() + x) * 3];
      p[0] = static_cast<std::uint8_t>(c.r);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.b);
    }
  }
  return texture;
}

// Red, green on the top row; blue, white below.
TexturePtr Quadrants() {
  return Blocks(2, 2, 4, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
}

TexturePtr FrameShot(Engine& engine, ScreenDisplay& display) {
  TexturePtr shot;
  display.RequestCapture([&shot](TexturePtr picture) { shot = std::move(picture); });
  engine.Step(Engine::kDefaultStep);
  return shot;
}

class SceneRendererTest : public ::testing::Test {
 protected:
  Engine engine;
  ScreenDisplay display{engine, kWidth, kHeight};
};

TEST_F(SceneRendererTest, NoCameraMeansNoBackdropAndThePlainUiBackground) {
  display.renderer().background = {0, 0, 1, 1};
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  EXPECT_EQ(FrameComposer::OnCurrentScreen(), nullptr);
  EXPECT_EQ(PixelOf(*shot, 5, 5), (Rgb{0, 0, 255}));
}

TEST_F(SceneRendererTest, TexturedCubeFacingTheCameraShowsItsQuadrantsUpright) {
  MakeMainCamera({0.2f, 0.2f, 0.2f, 1});
  MeshRenderer& cube = MakeShape(PrimitiveType::Cube, "Cube", {0, 0, 3});
  cube.materials[0].mainTexture = Quadrants();
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  // The front face spans about ±0.35 of the half-height around the centre (32, 48).
  EXPECT_TRUE(Near(PixelOf(*shot, 26, 44), {255, 0, 0})) << PixelOf(*shot, 26, 44);
  EXPECT_TRUE(Near(PixelOf(*shot, 38, 44), {0, 255, 0})) << PixelOf(*shot, 38, 44);
  EXPECT_TRUE(Near(PixelOf(*shot, 26, 52), {0, 0, 255})) << PixelOf(*shot, 26, 52);
  EXPECT_TRUE(Near(PixelOf(*shot, 38, 52), {255, 255, 255})) << PixelOf(*shot, 38, 52);
  EXPECT_TRUE(Near(PixelOf(*shot, 2, 2), {51, 51, 51})) << PixelOf(*shot, 2, 2);
  ASSERT_TRUE(FrameComposer::OnCurrentScreen());
  EXPECT_EQ(FrameComposer::OnCurrentScreen()->renderer().lastFrame().triangles, 12u);
}

TEST_F(SceneRendererTest, ObjectsRightOfAndAboveTheCameraAppearRightAndHigh) {
  MakeMainCamera();
  MakeShape(PrimitiveType::Sphere, "Right", {1.2f, 0, 5}, {1, 0, 0, 1});
  MakeShape(PrimitiveType::Sphere, "Up", {0, 1.8f, 5}, {0, 1, 0, 1});
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  // x = 32 + 1.2/(5·tan30°·aspect)·32, y = 48 − 1.8/(5·tan30°)·48
  EXPECT_TRUE(Near(PixelOf(*shot, 52, 48), {255, 0, 0})) << PixelOf(*shot, 52, 48);
  EXPECT_TRUE(Near(PixelOf(*shot, 32, 18), {0, 255, 0})) << PixelOf(*shot, 32, 18);
  EXPECT_TRUE(Near(PixelOf(*shot, 12, 48), {0, 0, 0})) << PixelOf(*shot, 12, 48);
}

TEST_F(SceneRendererTest, TintMultipliesTheBaseColourAndTheLightShadesAwayFaces) {
  MakeMainCamera();
  MeshRenderer& cube = MakeShape(PrimitiveType::Cube, "Cube", {0, 0, 3}, {1, 1, 1, 1});
  cube.materials[0].color = {1, 0.5f, 0, 1};
  TexturePtr unlit = FrameShot(engine, display);
  ASSERT_TRUE(unlit);
  EXPECT_TRUE(Near(PixelOf(*unlit, 32, 48), {255, 128, 0})) << PixelOf(*unlit, 32, 48);

  auto& light = GameObject::Create("Sun").AddComponent<Light>();
  light.color = {1, 1, 1, 1};
  light.ambientColor = {0.2f, 0.2f, 0.2f, 1};
  light.transform().localRotation = Quat::Euler(0, 90, 0);  // travelling along +x: side-on
  TexturePtr side = FrameShot(engine, display);
  EXPECT_TRUE(Near(PixelOf(*side, 32, 48), {51, 26, 0})) << PixelOf(*side, 32, 48);
  light.transform().localRotation = Quat{};  // travelling along +z: onto the front face
  TexturePtr front = FrameShot(engine, display);
  // (ambient 0.2 + light 1) × (1, 0.5, 0), the red saturated
  EXPECT_TRUE(Near(PixelOf(*front, 32, 48), {255, 153, 0})) << PixelOf(*front, 32, 48);
}

TEST_F(SceneRendererTest, CamerasDrawInDepthOrderAndTheUiGoesOnTop) {
  Camera& back = MakeMainCamera({0, 0, 1, 1});
  back.depth = 0;
  back.cullingMask = 1 << 0;
  auto& front = GameObject::Create("Overlay Camera").AddComponent<Camera>();
  front.depth = 1;
  front.clearFlags = CameraClearFlags::Depth;
  front.cullingMask = 1 << 5;
  // Both in the same place: the overlay camera's sphere is drawn over the main one's cube.
  MakeShape(PrimitiveType::Cube, "Cube", {0, 0, 3}, {1, 0, 0, 1});
  MeshRenderer& ball = MakeShape(PrimitiveType::Sphere, "Ball", {0, 0, 4}, {0, 1, 0, 1});
  ball.gameObject().layer = 5;
  GameObject& canvas = testing::MakeCanvas("Canvas");
  testing::MakeImageRect("Bar", canvas, {0, 0, kWidth, 10}).GetComponent<Image>()->color = {1, 1, 0,
                                                                                            1};
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(PixelOf(*shot, 32, 48), {0, 255, 0})) << PixelOf(*shot, 32, 48);
  // The sphere covers 12 pixels above the centre, the nearer cube 16.
  EXPECT_TRUE(Near(PixelOf(*shot, 32, 33), {255, 0, 0})) << PixelOf(*shot, 32, 33);
  EXPECT_TRUE(Near(PixelOf(*shot, 3, 30), {0, 0, 255})) << PixelOf(*shot, 3, 30);
  EXPECT_EQ(PixelOf(*shot, 32, kHeight - 3), (Rgb{255, 255, 0}));  // the UI bar at the bottom
}

TEST_F(SceneRendererTest, BackgroundTextureCoversTheViewCroppedToItsAspect) {
  Camera& camera = MakeMainCamera();
  // Four blocks side by side: the view (2:3) shows only the middle half of this wide picture.
  camera.backgroundTexture =
      Blocks(4, 1, 4, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}});
  TexturePtr shot = FrameShot(engine, display);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(PixelOf(*shot, 4, 48), {0, 255, 0})) << PixelOf(*shot, 4, 48);
  EXPECT_TRUE(Near(PixelOf(*shot, 60, 48), {0, 0, 255})) << PixelOf(*shot, 60, 48);
}

TEST_F(SceneRendererTest, FacesTurnedAwayAreSkippedUnlessDoubleSidedAndMirroringKeepsFrontFaces) {
  MakeMainCamera({0, 0, 1, 1});
  // The camera inside a sphere sees only the backs of its faces.
  MeshRenderer& shell = MakeShape(PrimitiveType::Sphere, "Shell", {0, 0, 0}, {0, 1, 0, 1});
  shell.transform().localScale = {20, 20, 20};
  TexturePtr inside = FrameShot(engine, display);
  ASSERT_TRUE(inside);
  EXPECT_TRUE(Near(PixelOf(*inside, 10, 10), {0, 0, 255})) << PixelOf(*inside, 10, 10);
  shell.materials[0].doubleSided = true;
  TexturePtr twoSided = FrameShot(engine, display);
  EXPECT_TRUE(Near(PixelOf(*twoSided, 10, 10), {0, 255, 0})) << PixelOf(*twoSided, 10, 10);

  // A cube mirrored left to right still shows its front face, its quadrants swapped.
  shell.gameObject().SetActive(false);
  MeshRenderer& cube = MakeShape(PrimitiveType::Cube, "Cube", {0, 0, 3});
  cube.materials[0].mainTexture = Quadrants();
  cube.transform().localScale = {-1, 1, 1};
  TexturePtr mirrored = FrameShot(engine, display);
  EXPECT_TRUE(Near(PixelOf(*mirrored, 26, 44), {0, 255, 0})) << PixelOf(*mirrored, 26, 44);
  EXPECT_TRUE(Near(PixelOf(*mirrored, 38, 44), {255, 0, 0})) << PixelOf(*mirrored, 38, 44);

  // A see-through material still lets the background show through.
  cube.materials[0].mainTexture = nullptr;
  cube.materials[0].baseColor = {1, 0, 0, 0.5f};
  TexturePtr seeThrough = FrameShot(engine, display);
  EXPECT_TRUE(Near(PixelOf(*seeThrough, 32, 48), {128, 0, 128})) << PixelOf(*seeThrough, 32, 48);
}

TEST_F(SceneRendererTest, ModelsOutOfViewAreNotDrawnAndChangeNoPixel) {
  MakeMainCamera({0.2f, 0.2f, 0.2f, 1});
  MeshRenderer& cube = MakeShape(PrimitiveType::Cube, "Cube", {0, 0, 3}, {1, 0, 0, 1});
  cube.materials[0].mainTexture = Quadrants();
  TexturePtr alone = FrameShot(engine, display);
  ASSERT_TRUE(alone);
  // Behind the camera, far to one side, beyond the far plane: none of them shows.
  MakeShape(PrimitiveType::Sphere, "Behind", {0, 0, -3}, {0, 1, 0, 1});
  MakeShape(PrimitiveType::Cube, "Aside", {40, 0, 3}, {0, 1, 0, 1});
  MakeShape(PrimitiveType::Cube, "Beyond", {0, 0, 2000}, {0, 1, 0, 1});
  // Partly in view at the left edge: drawn.
  MakeShape(PrimitiveType::Cube, "Edge", {-1.1f, 0, 3}, {0, 0, 1, 1});
  TexturePtr crowded = FrameShot(engine, display);
  ASSERT_TRUE(crowded);
  const RenderStats& stats = FrameComposer::OnCurrentScreen()->renderer().lastFrame();
  EXPECT_EQ(stats.culled, 3u);
  EXPECT_EQ(stats.drawCalls, 2u);
  EXPECT_TRUE(Near(PixelOf(*crowded, 0, 48), {0, 0, 255})) << PixelOf(*crowded, 0, 48);
  // Away from the edge cube the picture is the lone cube's, pixel for pixel.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 20; x < kWidth; ++x) {
      ASSERT_EQ(PixelOf(*crowded, x, y), PixelOf(*alone, x, y)) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

using testing::MakeMainCamera;
using testing::MakeShape;
using testing::PixelOf;
using testing::Rgb;

int ChannelDistance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(SceneRendererDetail, ASphereShowingSmallIsDrawnCoarserAndLooksTheSame) {
  constexpr int kWide = 192, kHigh = 288;
  Engine engine;
  ScreenDisplay display(engine, kWide, kHigh);
  MakeMainCamera({0, 0, 0, 1});
  auto& light = GameObject::Create("Sun").AddComponent<Light>();
  light.transform().localRotation = Quat::Euler(30, -20, 0);
  MeshRenderer& ball = MakeShape(PrimitiveType::Sphere, "Ball", {0, 0, 6}, {1, 0.6f, 0.2f, 1});
  const std::size_t allTriangles = Primitive(PrimitiveType::Sphere)->triangleCount();
  const auto shotAndStats = [&](bool levels) {
    FrameComposer::EnsureOnCurrentScreen();
    FrameComposer::OnCurrentScreen()->renderer().levelsOfDetail = levels;
    TexturePtr shot = FrameShot(engine, display);
    return std::pair(shot, FrameComposer::OnCurrentScreen()->renderer().lastFrame());
  };
  const auto [full, fullStats] = shotAndStats(false);
  const auto [coarse, coarseStats] = shotAndStats(true);
  ASSERT_TRUE(full && coarse);
  EXPECT_EQ(fullStats.triangles, allTriangles);
  EXPECT_EQ(coarseStats.coarserDraws, 1u);
  EXPECT_LE(coarseStats.triangles, allTriangles / 2);
  // About 21 pixels across: what differs is a pixel here and there along the outline.
  int lit = 0, differing = 0;
  for (int y = 0; y < kHigh; ++y) {
    for (int x = 0; x < kWide; ++x) {
      lit += PixelOf(*full, x, y) == Rgb{0, 0, 0} ? 0 : 1;
      differing += ChannelDistance(PixelOf(*full, x, y), PixelOf(*coarse, x, y)) > 24 ? 1 : 0;
    }
  }
  EXPECT_GT(lit, 1000);
  EXPECT_LT(differing, 40) << "of " << lit;

  // Near the camera it is drawn in full again.
  ball.transform().localPosition = {0, 0, 1.5f};
  EXPECT_EQ(shotAndStats(true).second.coarserDraws, 0u);
}

}  // namespace
}  // namespace pelko
