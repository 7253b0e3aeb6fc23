#include "app/app_run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/component_registration.h"
#include "app/tour_runner.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/scene_loader.h"
#include "platform/input/input.h"
#include "platform/input/simulated_gyro.h"
#include "platform/media/image_assets.h"
#include "platform/native/url_opener.h"
#include "platform/screen/frame_pacer.h"
#include "platform/screen/screen_display.h"
#include "platform/screen/window_host.h"
#include "platform/store/crash_leftovers.h"
#include "platform/store/offline_cache.h"
#include "platform/store/platform_info.h"
#include "platform/store/preferences.h"
#include "platform/store/settings.h"
#include "platform/tracker/tracker_backend.h"
#include "platform/video/video_components.h"
#include "platform/web/web_view.h"
#include "ui/reading_style.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

constexpr int kSetUpFailed = 2;
constexpr int kTourFailed = 1;

Result<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// --scene, else the start scene setting when its file exists.
std::optional<fs::path> StartScene(const AppOptions& options) {
  if (!options.sceneFile.empty()) return FindAppFile(options.sceneFile);
  const fs::path setting =
      FindAppFile(Settings::Current().GetString("app.start_scene", "scenes/startup.json"));
  std::error_code error;
  if (fs::is_regular_file(setting, error)) return setting;
  return std::nullopt;
}

Status LoadScene(SceneLoader& loader, const fs::path& file) {
  Result<std::string> text = ReadText(file);
  if (!text) return text.failure();
  Result<Scene*> scene =
      loader.LoadSceneFromText(*text, file.filename().string(), LoadSceneMode::Single);
  if (!scene) return scene.failure();
  return Ok();
}

// Screen sizes are kept to what a framebuffer can hold.
int SettingInt(const Settings& settings, std::string_view key, int fallback) {
  const std::int64_t value = settings.GetInt(key, fallback);
  return static_cast<int>(std::clamp<std::int64_t>(value, 16, 8192));
}

void StepFixed(Engine& engine) {
  engine.Step(Engine::kDefaultStep);
  InputFeed::EndFrame();
}

int RunTour(Engine& engine, ScreenDisplay& display, const AppOptions& options, WindowHost* window) {
  Result<std::string> text = ReadText(FindAppFile(options.tourFile));
  if (!text) {
    std::fprintf(stderr, "pelko: %s\n", text.error().c_str());
    return kSetUpFailed;
  }
  const std::string name = options.tourFile.string();
  Result<std::vector<TourStep>> steps = ParseTour(*text, name);
  if (!steps) {
    std::fprintf(stderr, "pelko: %s\n", steps.error().c_str());
    return kSetUpFailed;
  }
  TourRunner::Host host;
  if (window) {
    // The tour keeps the fixed step so that it plays the same as headless.
    window->SetReadsUserInput(false);
    host.step = [&engine, window] {
      window->PumpEvents();
      StepFixed(engine);
      window->Present();
    };
    host.close = [window] { window->RequestClose(); };
    host.ending = [window] { return window->closed(); };
  } else {
    host.step = [&engine] { StepFixed(engine); };
  }
  // Headless, nobody is there to see a browser or a file manager: the addresses the tour
  // opens (after the scheme check) are listed instead of handed to the desktop.
  std::optional<UrlOpener::Recorder> addresses;
  if (!window) addresses.emplace();
  // A tour says what the AR camera sees; a webcam on the machine must not join in.
  SetForcedSimulated(true);
  TourRunner tour(engine, display, options.outDir, host);
  const Status done = tour.Run(*steps, name);
  if (addresses) {
    for (const std::string& address : addresses->opened) {
      std::printf("pelko: the tour opened %s\n", address.c_str());
    }
  }
  if (!done) {
    std::fprintf(stderr, "pelko: tour failed: %s\n", done.error().c_str());
    return kTourFailed;
  }
  // A closed window sees its close on the next pump.
  if (window && tour.closed()) window->PumpEvents();
  std::printf("pelko: tour %s passed (%zu steps, %lld frames); captures in %s\n", name.c_str(),
              steps->size(), static_cast<long long>(engine.clock().frameCount),
              options.outDir.string().c_str());
  return 0;
}

int RunWindow(Engine& engine, WindowHost& window) {
  FramePacer pacer;
  while (!window.closed() && !engine.quitRequested()) {
    window.PumpEvents();
    engine.Step(pacer.Tick());
    InputFeed::EndFrame();
    window.Present();
    pacer.Pace(window.vsync());
  }
  return 0;
}

}  // namespace

int RunApp(const AppOptions& options) {
  RemoveCrashLeftovers(PlatformInfo::Current().folders);
  // What the reader saw stays readable offline: the feed's answers and their pictures.
  OfflineCache::Enable(PlatformInfo::Current().folders.temporaryCache / "offline",
                       static_cast<std::uintmax_t>(std::max<std::int64_t>(
                           0, Settings::Current().GetInt("offline.cache_megabytes", 100))) *
                           kMegabyte);
  RegisterAllComponents();
  ReadingStyle::Load(Preferences::Shared());
  RegisterImageAssetLoaders(PlatformInfo::Current().folders.resources);
  RegisterVideoAssetLoader(PlatformInfo::Current().folders.resources);
  InputFeed::Reset();
  SetSimulatedGyroAngles(0, 0, 0);  // the desktop's phone starts upright, facing ahead
  Engine engine;
  const std::optional<fs::path> scene = StartScene(options);
  SceneLoader loader(engine, scene ? scene->parent_path() : fs::path("scenes"));
  const Settings& settings = Settings::Current();
  ScreenDisplay display(engine, SettingInt(settings, "screen.width", Canvas::kDefaultWidth),
                        SettingInt(settings, "screen.height", Canvas::kDefaultHeight));
  if (scene) {
    if (Status loaded = LoadScene(loader, *scene); !loaded) {
      std::fprintf(stderr, "pelko: %s\n", loaded.error().c_str());
      return kSetUpFailed;
    }
  }
  if (options.headless) {
    display.SetDrawOnlyForCaptures(true);
    return RunTour(engine, display, options, nullptr);
  }
  Result<std::unique_ptr<WindowHost>> window = WindowHost::Open(display.canvas(), "Pelko");
  if (!window) {
    std::fprintf(stderr, "pelko: %s (try --headless)\n", window.error().c_str());
    return kSetUpFailed;
  }
  // Only the window build is heard; without a device it goes on silent.
  (void)AudioOutput::Open();
  // Pages (the card-token page) show over the window; the view goes before the window.
  std::unique_ptr<WebView> webView;
  if (options.desktopWebView) webView = options.desktopWebView(engine, **window);
  WebView* previousWebView = webView ? WebView::Install(webView.get()) : nullptr;
  int code = 0;
  if (!options.tourFile.empty()) {
    code = RunTour(engine, display, options, window->get());
  } else {
    if (!scene) std::puts("pelko: no start scene yet; pass --scene FILE");
    code = RunWindow(engine, **window);
  }
  if (webView) WebView::Install(previousWebView);
  webView.reset();
  // The device's thread must be gone before the mixers it reads are destroyed.
  AudioOutput::Close();
  return code;
}

}  // namespace pelko
