// The video player's cost at 720p: the sample clip (1280 × 720, 30 frames/s) decoded into
// its texture alone, and decoded and shown full width on the 1080 × 1920 screen, one
// picture per frame, headless, as the video gallery shows it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/screen/screen_display.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_player.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {
namespace {

const char* const kClip = PELKO_SOURCE_DIR "/resources/Video/pelko_720p.mp4";

// One decoder and one texture serve the whole run, which keeps opening the clip and allocating the
// picture out of the timing.
void BM_Decode720p(benchmark::State& state) {
  Result<std::unique_ptr<VideoDecoder>> video = VideoDecoder::Open(kClip);
  if (!video) {
    state.SkipWithError(video.error().c_str());
    return;
  }
  Texture picture((*video)->width(), (*video)->height(), PixelFormat::RGB24);
  for (auto _ : state) {
    Result<bool> shown = (*video)->NextFrame(picture);
    // The result has two layers: no value is an error, while false means no picture came, as at
    // the end of the clip. Only the latter rewinds and tries once more, so the run can outlast the
    // clip; a second miss or a failed rewind ends it.
    if (shown && !*shown && (*video)->Rewind()) shown = (*video)->NextFrame(picture);
    if (!shown || !*shown) {
      state.SkipWithError("the clip gave no picture");
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Decode720p)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each timed step advances the engine by exactly one clip frame, 1/30 s, however long the step
// really takes, so the loop runs as fast as decoding and drawing allow.
void BM_Play720pShownOnTheScreen(benchmark::State& state) {
  Engine engine;
  ScreenDisplay display(engine);
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<UiCanvas>();
  GameObject& screenObject = GameObject::Create("Video", &canvas);
  auto& rect = screenObject.AddComponent<RectTransform>();
  rect.anchorMin = {0, 0.5f};
  rect.anchorMax = {1, 0.5f};
  // The horizontal anchors span the canvas, so a zero width delta means full width; the vertical
  // anchors coincide, so the second number is the height itself: 1080 × 9 / 16 = 607.5.
  rect.sizeDelta = {0, 1080.0f * 9 / 16};
  auto& view = screenObject.AddComponent<RawImage>();
  auto& player = screenObject.AddComponent<VideoPlayer>();
  player.clip = std::make_shared<VideoClip>(VideoClip{"pelko_720p", kClip});
  player.isLooping = true;
  player.Prepare();
  player.Play();
  constexpr float kVideoFrame = 1.0f / 30;
  // Preparing runs on a worker thread: wait for it in real time.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The engine keeps stepping during the wait, and the deadline turns a clip that never starts
  // into an error instead of a hang.
  while (!player.isPlaying() && std::chrono::steady_clock::now() < giveUp) {
    engine.Step(kVideoFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!player.isPlaying()) {
    state.SkipWithError("the clip did not start");
    return;
  }
  view.texture = player.texture();
  // Frames drawn while waiting are subtracted below, so the rate covers the timed loop alone.
  const std::uint64_t drawnBefore = display.framesDrawn();
  for (auto _ : state) engine.Step(kVideoFrame);
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(display.framesDrawn() - drawnBefore), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Play720pShownOnTheScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelko
