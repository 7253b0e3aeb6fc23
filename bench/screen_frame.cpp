// A typical app screen through the drawing layer: 1080 × 1920, about 200 items — 50 labels
// of the app's usual texts, 20 pictures of 256 × 256, 130 panels (some translucent, some
// rounded), part of them inside a clipped scroll viewport under a group opacity — then the
// end-of-frame capture with its JPEG encoding, as a screenshot takes it.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "platform/media/image_codec.h"
#include "platform/screen/canvas.h"
#include "platform/screen/text_renderer.h"

namespace pelko {
namespace {

constexpr std::array kTexts{
    "Noticias",
    "<b>Notificación</b> \n\n Se minimizará la aplicación para visualizar contenido externo a "
    "la App.",
    "Iniciar sesión",
    "¿Olvidaste tu contraseña?",
    "Correo electrónico",
    "<color=#3366FFFF>Leer más</color>",
    "¡Felicitaciones! Completaste la misión.",
    "Puntaje: 1250",
    "<link=\"Ver\"><color=\"blue\">Ver en el sitio</color></link>",
    "Año 2024 · Señales del bosque",
};

struct Scene {
  std::vector<TexturePtr> pictures;
};

Scene MakeScene() {
  Scene scene;
  for (int i = 0; i < 20; ++i) {
    auto picture = std::make_shared<Texture>(256, 256, PixelFormat::RGBA32);
    auto pixels = picture->pixels();
    for (std::size_t p = 0; p < pixels.size(); p += 4) {
      pixels[p] = static_cast<std::uint8_t>(p * 7 + i * 13);
      pixels[p + 1] = static_cast<std::uint8_t>(p / 1024);
      pixels[p + 2] = static_cast<std::uint8_t>(i * 11);
      pixels[p + 3] = 255;
    }
    scene.pictures.push_back(std::move(picture));
  }
  return scene;
}

void DrawFrame(Canvas& canvas, TextRenderer& text, const Scene& scene) {
  canvas.BeginFrame();
  text.BeginFrame();
  canvas.Clear({0.95f, 0.95f, 0.97f, 1});
  // Header, footer and a background card: full-width panels.
  canvas.FillRect(Rect{0, 0, 1080, 180}, {0.1f, 0.3f, 0.7f, 1});
  canvas.FillRect(Rect{0, 1740, 1080, 180}, {0.1f, 0.3f, 0.7f, 1});
  int panels = 2;
  // A scroll view: clipped, half transparent while it fades in.
  canvas.PushClip({0, 180, 1080, 1560});
  canvas.PushOpacity(0.9f);
  for (int row = 0; row < 10; ++row) {
    const float y = 200 + static_cast<float>(row) * 170;
    canvas.FillRoundedRect({30, y, 1020, 150}, 16, {1, 1, 1, 1});
    canvas.DrawBorder({30, y, 1020, 150}, 2, {0.8f, 0.8f, 0.85f, 1}, 16);
    canvas.DrawTexture(scene.pictures[static_cast<std::size_t>(row) % 20],
                       Quad{.rect = {45, y + 11, 128, 128}});
    panels += 2;
  }
  canvas.PopOpacity();
  canvas.PopClip();
  // Buttons, separators, badges: the remaining panels, some translucent.
  for (int i = 0; panels < 130; ++i, ++panels) {
    const float x = static_cast<float>((i * 97) % 900);
    const float y = 200 + static_cast<float>((i * 131) % 1500);
    canvas.FillRect(Rect{x, y, 160, 60}, {0.2f, 0.6f, 0.3f, i % 3 == 0 ? 0.5f : 1.0f});
  }
  // Pictures: ten more, some scaled, one turned like the video panel.
  for (int i = 10; i < 20; ++i) {
    const float x = static_cast<float>((i % 5) * 210);
    canvas.DrawTexture(scene.pictures[static_cast<std::size_t>(i)],
                       Quad{.rect = {x + 10, 1400 + static_cast<float>(i / 5) * 170, 200, 160},
                            .rotation = i == 19 ? -90.0f : 0.0f});
  }
  // Labels.
  for (int i = 0; i < 50; ++i) {
    TextSettings settings;
    settings.style.size = i % 5 == 0 ? 48 : 32;
    settings.style.color = {0.1f, 0.1f, 0.1f, 1};
    settings.wrapWidth = 800;
    settings.horizontal = i % 2 ? HorizontalAlign::Left : HorizontalAlign::Center;
    const float y = 60 + static_cast<float>(i) * 36;
    text.Draw(kTexts[static_cast<std::size_t>(i) % kTexts.size()], {200, y, 800, 120}, settings);
  }
}

void BM_FrameOf200Items(benchmark::State& state) {
  Canvas canvas;
  TextRenderer text(canvas);
  const Scene scene = MakeScene();
  DrawFrame(canvas, text, scene);  // the first frame uploads and renders the caches
  for (auto _ : state) {
    DrawFrame(canvas, text, scene);
    benchmark::DoNotOptimize(canvas.surface());  // makes the renderer finish the frame
  }
}
BENCHMARK(BM_FrameOf200Items)->Unit(benchmark::kMillisecond);

void BM_FirstFrameWithColdCaches(benchmark::State& state) {
  const Scene scene = MakeScene();
  for (auto _ : state) {
    Canvas canvas;
    FontCache fonts;
    TextLayouter layouter(fonts);
    TextRenderer text(canvas, layouter);
    DrawFrame(canvas, text, scene);
    benchmark::DoNotOptimize(canvas.surface());
  }
}
BENCHMARK(BM_FirstFrameWithColdCaches)->Unit(benchmark::kMillisecond);

void BM_CaptureAndJpegEncode(benchmark::State& state) {
  Canvas canvas;
  TextRenderer text(canvas);
  const Scene scene = MakeScene();
  DrawFrame(canvas, text, scene);
  for (auto _ : state) {
    auto shot = canvas.Capture();
    auto jpeg = EncodeJpeg(*shot);
    benchmark::DoNotOptimize(jpeg);
  }
}
BENCHMARK(BM_CaptureAndJpegEncode)->Unit(benchmark::kMillisecond);

void BM_CaptureOnly(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) benchmark::DoNotOptimize(canvas.Capture());
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelko
