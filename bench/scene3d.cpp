// The 3D layer's costs: a 1080 × 1920 frame of 50 textured models (about 100,000
// triangles) with a user-interface header and footer over it, drawn headless through the
// screen as the app draws it; a physics step with 500 colliders moving every frame; and
// loading the 1.8 MB 2CylinderEngine.glb sample.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/rotation_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render3d/camera.h"
#include "platform/render3d/frame_composer.h"
#include "platform/render3d/light.h"
#include "platform/render3d/mesh_renderer.h"
#include "platform/render3d/model_asset.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {
namespace {

// A sphere of about 2,000 triangles: 32 rings of 32 segments.
MeshPtr DenseSphere() {
  auto mesh = std::make_shared<Mesh>();
  constexpr int kRings = 32, kSegments = 32;
  // Both loops run one past the count, giving 33 × 33 = 1,089 vertices. The last column repeats
  // the positions of the first but with u = 1 instead of 0, so the texture does not run backwards
  // across the seam.
  for (int r = 0; r <= kRings; ++r) {
    const float polar = 3.14159265f * static_cast<float>(r) / kRings;
    for (int s = 0; s <= kSegments; ++s) {
      const float azimuth = 6.2831853f * static_cast<float>(s) / kSegments;
      const Vec3 n{std::sin(polar) * std::sin(azimuth), std::cos(polar),
                   std::sin(polar) * std::cos(azimuth)};
      // n has unit length, so it serves as the normal as it is, and half of it gives a sphere of
      // diameter 1.
      mesh->vertices.push_back(n * 0.5f);
      mesh->normals.push_back(n);
      mesh->uv.push_back({static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings});
    }
  }
  for (std::uint32_t r = 0; r < kRings; ++r) {
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      // a is a vertex and b the one below it on the next ring, 33 entries later. For r = 1 and s =
      // 2, a is 35 and b is 68, giving triangles 35, 68, 36 and 36, 68, 69, which share a diagonal
      // and wind the same way. Next to the poles one of the two has no area.
      const std::uint32_t a = r * (kSegments + 1) + s, b = a + kSegments + 1;
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) mesh->triangles.push_back(i);
    }
  }
  return mesh;
}

// Sums user and system time over all threads since the process started, so only the difference
// between two readings is meaningful.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TexturePtr Checker() {
  auto texture = std::make_shared<Texture>(256, 256, PixelFormat::RGB24);
  auto pixels = texture->pixels();
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Squares are 32 pixels wide: at x = 40, y = 0 the sum is 1, which is odd, so the pixel is
      // light.
      const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 256 + x) * 3];
      p[0] = dark ? 60 : 230;
      p[1] = dark ? 90 : 200;
      p[2] = dark ? 160 : 120;
    }
  }
  return texture;
}

// Makes a full-width strip measured from the canvas's top edge: anchors and pivot all sit at y =
// 1, and y grows upwards, hence the negated top. The footer's 1790 + 130 ends exactly at 1920.
GameObject& Panel(const char* name, GameObject& canvas, float top, float height) {
  GameObject& object = GameObject::Create(name, &canvas);
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 1};
  rect.sizeDelta = {0, height};
  rect.anchoredPosition = {0, -top};
  object.AddComponent<Image>().color = {0.1f, 0.2f, 0.45f, 0.85f};
  GameObject& text = GameObject::Create("Text", &object);
  auto& textRect = text.AddComponent<RectTransform>();
  textRect.anchorMin = {0, 0};
  textRect.anchorMax = {1, 1};
  auto& label = text.AddComponent<Label>();
  label.text = "Mundo Pelko";
  label.fontSize = 60;
  return object;
}

void BM_Frame50TexturedModelsUnderTheUi(benchmark::State& state) {
  Engine engine;
  ScreenDisplay display(engine);
  auto& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  camera.gameObject().tag = "MainCamera";
  GameObject::Create("Sun").AddComponent<Light>().transform().localRotation =
      Quat::Euler(50, -30, 0);
  // One mesh and one texture are shared by all the models, so the model count adds drawing work
  // but no further geometry or pixels to build.
  const MeshPtr sphere = DenseSphere();
  const TexturePtr checker = Checker();
  std::vector<Transform*> models;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& model = GameObject::Create("Model" + std::to_string(i));
    // Five models to a row, centred on x = 0: model 7 lands at x = 0, y = -2.8. Fifty models fill
    // ten rows, from y = -3.6 to 3.6.
    model.transform().localPosition = {static_cast<float>(i % 5) - 2.0f,
                                       static_cast<float>(i / 5) * 0.8f - 3.6f, 9};
    // Scaled to a diameter of 0.75, the spheres stay clear of each other at spacings of 1 across
    // and 0.8 up.
    model.transform().localScale = {0.75f, 0.75f, 0.75f};
    model.AddComponent<MeshFilter>().mesh = sphere;
    model.AddComponent<MeshRenderer>().materials[0].mainTexture = checker;
    models.push_back(&model.transform());
  }
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<UiCanvas>();
  Panel("Header", canvas, 0, 170);
  Panel("Footer", canvas, 1790, 130);
  engine.Step(Engine::kDefaultStep);  // uploads and the context, outside the timing
  // Must follow the first step, which sets up the drawing context this call reaches into.
  FrameComposer::OnCurrentScreen()->renderer().levelsOfDetail = state.range(1) != 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    // Turning every model keeps each frame different from the one before.
    for (Transform* model : models) model->Rotate({0, 1, 0});
    engine.Step(Engine::kDefaultStep);
  }
  // The renderer's threads included: the work a frame costs, whatever else the machine does.
  state.counters["cpu_ms_all_threads"] =
      1000 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  // Taken from the last frame drawn, not averaged. The meshes of 50 models hold 50 × 2,048 =
  // 102,400 triangles at full detail.
  state.counters["triangles"] =
      static_cast<double>(FrameComposer::OnCurrentScreen()->renderer().lastFrame().triangles);
}
// Arguments: how many models (0 gives the cost of the frame itself: clear, read-back, UI),
// and whether models showing small are drawn at a coarser level of detail, as the app does.
BENCHMARK(BM_Frame50TexturedModelsUnderTheUi)
    ->ArgNames({"models", "lod"})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PhysicsStep500Colliders(benchmark::State& state) {
  Engine engine;
  std::vector<Transform*> moving;
  for (int i = 0; i < 500; ++i) {
    GameObject& object = GameObject::Create("Body" + std::to_string(i));
    // A grid of 25 by 20 with a spacing of 1: body 57 stands at x = 7, z = 2.
    object.transform().localPosition = {static_cast<float>(i % 25), 0, static_cast<float>(i / 25)};
    // Boxes and spheres alternate along both axes, as 1 and 25 are both odd. Half a box (0.45)
    // plus a sphere's radius (0.55) equals the spacing, so neighbours just meet and the step has
    // many close pairs to examine.
    if (i % 2 == 0) {
      object.AddComponent<BoxCollider>().size = {0.9f, 0.9f, 0.9f};
    } else {
      object.AddComponent<SphereCollider>().radius = 0.55f;
    }
    moving.push_back(&object.transform());
  }
  float phase = 0;
  for (auto _ : state) {
    phase += 0.05f;
    // Moves every third body, 167 of the 500, and leaves the others still. Adding i to the phase
    // makes them bob out of step, by at most 0.3 either way.
    for (std::size_t i = 0; i < moving.size(); i += 3) {
      moving[i]->localPosition.y = std::sin(phase + static_cast<float>(i)) * 0.3f;
    }
    // Physics is stepped directly rather than through the engine, so the timing holds just the
    // position writes above and this step.
    Physics::Step();
  }
}
BENCHMARK(BM_PhysicsStep500Colliders)->Unit(benchmark::kMicrosecond);

void BM_Load2CylinderEngineGlb(benchmark::State& state) {
  const char* file =
      "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
  for (auto _ : state) {
    // The file is loaded anew on each pass, and the model is released at the end of it, so both
    // are timed.
    Result<ModelPtr> model = LoadModel(file);
    if (!model) {
      state.SkipWithError(model.error().c_str());
      // SkipWithError only marks the run as failed and does not leave the loop, so the break is
      // needed to avoid using a model that did not load. A machine without the sample file reports
      // an error here.
      break;
    }
    benchmark::DoNotOptimize(model->get());
  }
}
BENCHMARK(BM_Load2CylinderEngineGlb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelko
