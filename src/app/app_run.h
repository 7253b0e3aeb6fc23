#pragma once
// Running the app once the settings are in place: components and picture loaders
// registered, an engine with its screen, the start scene loaded, then either a tour
// (headless at the fixed step, or driving the window) or the window with a person at it.
//
// The start scene is --scene when given, else the setting `app.start_scene` (default
// scenes/startup.json) when that file exists; without one the screen stays empty. Relative
// scene and tour paths are looked up from the working folder, then in the app's folder
// (FindAppFile), so an installed program plays its own tours from anywhere.
//
//   AppOptions options{.headless = true, .tourFile = "tours/widget_tour.tour"};
//   return RunApp(options);            // 0, or 1 naming the failed step, 2 on set-up faults

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pelko {

class Engine;
class WebView;
class WindowHost;

// Makes the web view that shows pages over the app's window (the program passes the
// browser engine's; without one, pages are not shown).
using DesktopWebViewFactory =
    std::function<std::unique_ptr<WebView>(Engine& engine, WindowHost& window)>;

struct AppOptions {
  bool headless = false;
  std::filesystem::path tourFile;   // empty: no tour
  std::filesystem::path sceneFile;  // empty: the start scene setting
  std::filesystem::path outDir = "out/tour";
  DesktopWebViewFactory desktopWebView{};  // used in the window only
};

[[nodiscard]] int RunApp(const AppOptions& options);

}  // namespace pelko
