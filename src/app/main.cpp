// The pelko program: the window build by default; --headless with --tour plays a scripted
// tour without a display (CI, servers, the demo); --headless alone runs the engine's
// self-check. clean-html is the editors' post clean-up tool.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/app_run.h"
#include "app/clean_html_command.h"
#include "app/self_check.h"
#include "app/track_command.h"
#include "platform/screen/window_host.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/web/desktop_web_view.h"
#include "platform/widgets/screen_size.h"

namespace {

namespace fs = std::filesystem;

// The reader's own settings file, $XDG_CONFIG_HOME/pelko/settings.toml, when it exists: what
// the launcher, which passes no options, starts with.
std::optional<fs::path> ReadersSettingsFile() {
  // An absolute XDG_CONFIG_HOME wins; a relative or empty one is passed over and HOME/.config is
  // used in its place. With HOME unset or empty as well there is no place to look, and the result
  // is nullopt.
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = fs::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  const fs::path file = config / "pelko" / "settings.toml";
  // The error_code overload keeps a failed lookup from throwing: a missing file, a directory of
  // that name or an unreadable path all come back as nullopt, which counts as having no file.
  std::error_code error;
  return fs::is_regular_file(file, error) ? std::optional(file) : std::nullopt;
}

// Settings file (else $PELKO_SETTINGS, else the reader's own) and the platform they name;
// false after a message.
bool LoadSettings(const std::string& settingsFile) {
  std::optional<fs::path> file;
  if (!settingsFile.empty()) {
    file = settingsFile;
  } else if (const char* named = std::getenv("PELKO_SETTINGS"); !named || !*named) {
    // Runs only when neither the option nor the variable names a file; a variable set to the empty
    // string counts as unset. When PELKO_SETTINGS does hold a name, `file` stays nullopt and
    // ForApp is called without a path.
    file = ReadersSettingsFile();
  }
  auto settings = pelko::Settings::ForApp(file);
  if (!settings) {
    std::fprintf(stderr, "pelko: %s\n", settings.error().c_str());
    return false;
  }
  // The settings must be current before the platform is built, since FromSettings is handed
  // Settings::Current(). If the platform then fails, the settings stay set, but main leaves with
  // status 2.
  pelko::Settings::SetCurrent(std::move(*settings));
  auto platform = pelko::PlatformInfo::FromSettings(pelko::Settings::Current());
  if (!platform) {
    std::fprintf(stderr, "pelko: %s\n", platform.error().c_str());
    return false;
  }
  pelko::PlatformInfo::SetCurrent(std::move(*platform));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pelko, the companion app of the augmented-reality books"};
  bool selfCheck = false;
  bool showSettings = false;
  std::string settingsFile;
  std::string tourFile;
  std::string sceneFile;
  std::string outDir = "out/tour";
  pelko::AppOptions options;
  // Only stored here, and called once a window exists. The inner callback keeps a pointer to that
  // window and asks it again for each placement, so the window must outlive the web view.
  options.desktopWebView = [](pelko::Engine& engine, pelko::WindowHost& window) {
    pelko::WindowHost* host = &window;
    return std::make_unique<pelko::DesktopWebView>(
        [host]() -> std::optional<pelko::ScreenPlacement> {
          const pelko::Rect area = host->ScreenAreaOnDesktop();
          const float pixels = static_cast<float>(pelko::Screen::width());
          // The scale is desktop width per screen pixel: an area 540 wide showing a screen 1080
          // pixels wide gives 0.5. A screen without width yet gives 1 instead of a division by
          // zero.
          return pelko::ScreenPlacement{area, pixels > 0 ? area.width / pixels : 1.0f};
        },
        engine);
  };
  app.set_version_flag("--version", std::string("pelko ") + PELKO_VERSION);
  app.add_flag("--headless", options.headless, "run without a window");
  app.add_flag("--self-check", selfCheck, "run the engine self-check scene and exit");
  app.add_option("--settings", settingsFile,
                 "deployment settings (TOML); else $PELKO_SETTINGS, else "
                 "$XDG_CONFIG_HOME/pelko/settings.toml when it exists");
  app.add_flag("--show-settings", showSettings,
               "print every setting with its meaning and default (secrets masked) and exit");
  app.add_option("--tour", tourFile,
                 "play a scripted tour (docs/tours.md) and exit; a relative path that names no "
                 "file here is one of the app's own tours");
  app.add_option("--scene", sceneFile,
                 "the scene file to start with (relative: from here, else the app's own)");
  app.add_option("--out", outDir, "where a tour writes its captures")->capture_default_str();
  CLI::App* cleanHtml = pelko::AddCleanHtmlCommand(app);
  pelko::TrackOptions trackOptions;
  CLI::App* track = pelko::AddTrackCommand(app, trackOptions);
  // Returns from main by itself after --help, --version or a bad option, so nothing below runs in
  // those cases.
  CLI11_PARSE(app, argc, argv);
  // Needs no settings: editors run it on their own machines.
  if (*cleanHtml) return pelko::RunCleanHtml(std::cin, std::cout, std::cerr);

  // From here on everything reads the current settings, so this precedes the track command, the
  // dump and the app. Status 2 tells unusable settings from a failed self-check, which gives 1.
  if (!LoadSettings(settingsFile)) return 2;
  if (*track) return pelko::RunTrack(trackOptions, std::cout, std::cerr);
  if (showSettings) {
    std::fputs(pelko::Settings::Current().Dump().c_str(), stdout);
    return 0;
  }
  // --self-check wins even when a tour is named; a headless start with a tour goes on to RunApp.
  if (selfCheck || (options.headless && tourFile.empty())) return pelko::RunSelfCheck();
  options.tourFile = tourFile;
  options.sceneFile = sceneFile;
  options.outDir = outDir;
  return pelko::RunApp(options);
}
