// A widget screen through the renderer, the way the app draws every frame: 1080 × 1920,
// 200 widgets — 50 labels, 20 pictures, a scroll view of 30 rows (each a panel and a label)
// moving every frame under its clip, buttons and panels, some under a fading canvas group —
// drawn headless, moving and unchanged, recorded and item by item; then the end-of-frame
// capture with its JPEG encoding.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <string>

#include "platform/media/image_codec.h"
#include "platform/screen/screen_display.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/layout_group.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {
namespace {

constexpr const char* kTexts[] = {
    "Noticias",
    "<b>Notificación</b> Se minimizará la aplicación para visualizar contenido externo.",
    "¿Olvidaste tu contraseña?",
    "<color=#3366FFFF>Leer más</color>",
    "¡Felicitaciones! Completaste la misión.",
    "Año 2024 · Señales del bosque",
};

GameObject& Box(const std::string& name, GameObject& parent, Rect area) {
  GameObject& object = GameObject::Create(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
  rect.sizeDelta = {area.width, area.height};
  rect.anchoredPosition = {area.x, -area.y};
  return object;
}

Label& Text(GameObject& object, int index, int size) {
  auto& label = object.AddComponent<Label>();
  label.text = kTexts[index % 6];
  label.fontSize = size;
  label.color = {0.1f, 0.1f, 0.15f, 1};
  return label;
}

struct WidgetScreen {
  Engine engine;
  ScreenDisplay display{engine};
  ScrollRect* list = nullptr;
  int widgets = 0;

  WidgetScreen() {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<UiCanvas>();
    auto add = [this](GameObject& object) -> GameObject& {
      ++widgets;
      return object;
    };
    add(Box("Background", root, {0, 0, 1080, 1920})).AddComponent<Image>().color = {0.95f, 0.95f,
                                                                                    0.97f, 1};
    add(Box("Header", root, {0, 0, 1080, 200})).AddComponent<Image>().color = {0.2f, 0.4f, 0.8f, 1};
    // Pictures.
    for (int i = 0; i < 20; ++i) {
      auto picture = std::make_shared<Texture>(256, 256, PixelFormat::RGBA32);
      auto pixels = picture->pixels();
      for (std::size_t p = 0; p < pixels.size(); ++p) {
        pixels[p] = p % 4 == 3 ? 255 : static_cast<std::uint8_t>(p * 7 + i * 13);
      }
      auto& image = add(Box("Picture", root,
                            {static_cast<float>(10 + (i % 10) * 106),
                             static_cast<float>(1500 + (i / 10) * 110), 100, 100}))
                        .AddComponent<Image>();
      image.sprite = Sprite::Whole(picture);
      image.preserveAspect = true;
    }
    // The scroll view: 30 rows, a panel and a label each.
    GameObject& view = add(Box("List", root, {40, 220, 1000, 900}));
    view.AddComponent<Image>().color = {0.85f, 0.87f, 0.9f, 1};
    view.AddComponent<RectMask2D>();
    list = &view.AddComponent<ScrollRect>();
    GameObject& content = Box("Content", view, {0, 0, 1000, 0});
    auto& layout = content.AddComponent<VerticalLayoutGroup>();
    layout.spacing = 4;
    layout.childForceExpandHeight = false;
    content.AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    list->content = &dynamic_cast<RectTransform&>(content.transform());
    list->horizontal = false;
    for (int i = 0; i < 30; ++i) {
      GameObject& row = add(Box("Row", content, {0, 0, 1000, 110}));
      row.AddComponent<Image>().color = {1, 1, 1, 1};
      row.AddComponent<LayoutElement>().preferredHeight = 110;
      GameObject& caption = add(Box("Label", row, {20, 10, 960, 90}));
      Text(caption, i, 32).alignment = TextAnchor::MiddleLeft;
    }
    // Twenty more labels and the buttons and panels, part of them fading.
    GameObject& faded = Box("Faded", root, {0, 1140, 1080, 340});
    faded.AddComponent<CanvasGroup>().alpha = 0.7f;
    for (int i = 0; i < 20; ++i) {
      GameObject& button = add(
          Box("Button", faded,
              {static_cast<float>(20 + (i % 4) * 265), static_cast<float>((i / 4) * 68), 250, 60}));
      button.AddComponent<Image>().color = {0.2f, 0.6f, 0.3f, 1};
      Text(add(Box("Label", button, {0, 0, 250, 60})), i, 28).alignment = TextAnchor::MiddleCenter;
    }
    while (widgets < 200) {
      const int i = widgets;
      add(Box("Panel", root,
              {static_cast<float>((i * 97) % 1000), static_cast<float>(1720 + (i * 31) % 180), 60,
               20}))
          .AddComponent<Image>()
          .color = {0.5f, 0.2f, 0.6f, i % 3 == 0 ? 0.5f : 1.0f};
    }
    engine.StepFrames(3);  // layout settled, caches warm
  }
};

// Takes the framebuffer for writing before the UI is drawn, as the 3D frame does: the
// canvas then draws each item as it is asked, compares nothing and hides nothing — the way
// every frame was drawn before frames were recorded.
class EachItemAtOnce : public ScreenBackdrop {
 public:
  [[nodiscard]] bool Active() const override { return true; }
  bool Paint(Canvas& canvas) override {
    benchmark::DoNotOptimize(canvas.surface());
    return false;
  }
};

// A frame whose list scrolls: drawn in full every time.
void WidgetFrameDraw(benchmark::State& state, bool eachItemAtOnce) {
  WidgetScreen screen;
  if (eachItemAtOnce) screen.display.SetBackdrop(std::make_unique<EachItemAtOnce>());
  float at = 0;
  for (auto _ : state) {
    at = at >= 1 ? 0 : at + 0.01f;
    screen.list->SetVerticalNormalizedPosition(1 - at);
    screen.display.DrawNow();
    benchmark::DoNotOptimize(screen.display.canvas().pixels());
  }
  state.counters["widgets"] = screen.widgets;
  state.counters["hidden/frame"] = static_cast<double>(screen.display.canvas().hiddenItems()) /
                                   static_cast<double>(state.iterations());
}
void BM_WidgetFrameDraw(benchmark::State& state) {
  WidgetFrameDraw(state, false);
}
BENCHMARK(BM_WidgetFrameDraw)->Unit(benchmark::kMillisecond);
void BM_WidgetFrameDrawEachItemAtOnce(benchmark::State& state) {
  WidgetFrameDraw(state, true);
}
BENCHMARK(BM_WidgetFrameDrawEachItemAtOnce)->Unit(benchmark::kMillisecond);

// Nothing moves: the frame is walked and compared, and nothing is drawn or uploaded.
void BM_WidgetFrameUnchanged(benchmark::State& state) {
  WidgetScreen screen;
  screen.display.DrawNow();
  const std::uint64_t before = screen.display.canvas().unchangedFrames();
  for (auto _ : state) {
    screen.display.DrawNow();
    benchmark::DoNotOptimize(screen.display.canvas().pixels());
  }
  if (screen.display.canvas().unchangedFrames() - before !=
      static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError("a frame was drawn");
  }
}
BENCHMARK(BM_WidgetFrameUnchanged)->Unit(benchmark::kMicrosecond);

// The same unchanged frame the way it was drawn before: every item, every frame.
void BM_WidgetFrameUnchangedEachItemAtOnce(benchmark::State& state) {
  WidgetScreen screen;
  screen.display.SetBackdrop(std::make_unique<EachItemAtOnce>());
  for (auto _ : state) {
    screen.display.DrawNow();
    benchmark::DoNotOptimize(screen.display.canvas().pixels());
  }
}
BENCHMARK(BM_WidgetFrameUnchangedEachItemAtOnce)->Unit(benchmark::kMicrosecond);

// The whole frame: updates, the layout pass and the draw.
void BM_WidgetFrameStep(benchmark::State& state) {
  WidgetScreen screen;
  float at = 0;
  for (auto _ : state) {
    at = at >= 1 ? 0 : at + 0.01f;
    screen.list->SetVerticalNormalizedPosition(1 - at);
    screen.engine.Step(Engine::kDefaultStep);
    benchmark::DoNotOptimize(screen.display.canvas().pixels());
  }
}
BENCHMARK(BM_WidgetFrameStep)->Unit(benchmark::kMillisecond);

void BM_EndOfFrameCaptureAndJpeg(benchmark::State& state) {
  WidgetScreen screen;
  for (auto _ : state) {
    TexturePtr shot = screen.display.CaptureNow();
    benchmark::DoNotOptimize(EncodeJpeg(*shot));
  }
}
BENCHMARK(BM_EndOfFrameCaptureAndJpeg)->Unit(benchmark::kMillisecond);

// The capture's encoders on the same drawn frame, each beside the library's plain call:
// libspng with its defaults (every filter tried on every row, level 6) and TurboJPEG with
// no flags. The counters give the file sizes.
TexturePtr DrawnFrame() {
  static TexturePtr shot = [] {
    WidgetScreen screen;
    return screen.display.CaptureNow();
  }();
  return shot;
}

void BM_CapturePng(benchmark::State& state) {
  const TexturePtr shot = DrawnFrame();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodePng(*shot)->size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CapturePng)->Unit(benchmark::kMillisecond);

void BM_CapturePngLibraryDefaults(benchmark::State& state) {
  const TexturePtr shot = DrawnFrame();
  std::size_t bytes = 0;
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(shot->width());
    ihdr.height = static_cast<std::uint32_t>(shot->height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    if (spng_encode_image(ctx, shot->pixels().data(), shot->pixels().size(), SPNG_FMT_PNG,
                          SPNG_ENCODE_FINALIZE) != 0) {
      state.SkipWithError("spng failed");
    }
    int error = 0;
    void* png = spng_get_png_buffer(ctx, &bytes, &error);
    std::free(png);  // NOLINT: the library's buffer
    spng_ctx_free(ctx);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CapturePngLibraryDefaults)->Unit(benchmark::kMillisecond);

void BM_CaptureJpeg(benchmark::State& state) {
  const TexturePtr shot = DrawnFrame();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodeJpeg(*shot)->size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureJpeg)->Unit(benchmark::kMillisecond);

void BM_CaptureJpegLibraryPlain(benchmark::State& state) {
  const TexturePtr shot = DrawnFrame();
  tjhandle handle = tjInitCompress();
  unsigned long bytes = 0;
  for (auto _ : state) {
    unsigned char* jpeg = nullptr;
    if (tjCompress2(handle, shot->pixels().data(), shot->width(), static_cast<int>(shot->stride()),
                    shot->height(), TJPF_RGB, &jpeg, &bytes, TJSAMP_420, kDefaultJpegQuality,
                    0) != 0) {
      state.SkipWithError("TurboJPEG failed");
    }
    tjFree(jpeg);
  }
  tjDestroy(handle);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CaptureJpegLibraryPlain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelko
