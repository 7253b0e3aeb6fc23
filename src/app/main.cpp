// The pelko program. Until the app's own scenes exist it offers a headless self-check of
// the engine: a small scene with a routine and a destroy, stepped on the fixed clock.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/clean_html_command.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"

namespace {

class SelfCheck : public pelko::Behaviour {
 public:
  bool finished = false;

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  pelko::Routine Run() {
    co_await pelko::WaitForSeconds(0.5f);
    pelko::Destroy(pelko::GameObject::Create("Scratch"));
    co_await pelko::NextFrame();
    finished = true;
  }
};

int RunSelfCheck() {
  pelko::Engine engine;
  auto& check = pelko::GameObject::Create("SelfCheck").AddComponent<SelfCheck>();
  const bool ok = engine.RunUntil([&] { return check.finished; }, 5.0);
  std::printf("pelko self-check: %s after %lld frames (%.2f s of frame time)\n",
              ok ? "engine ok" : "FAILED", static_cast<long long>(engine.clock().frameCount),
              engine.clock().time);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pelko, the companion app of the augmented-reality books"};
  bool headless = false;
  bool selfCheck = false;
  bool showSettings = false;
  std::string settingsFile;
  app.add_flag("--headless", headless, "run without a window");
  app.add_flag("--self-check", selfCheck, "run the engine self-check scene and exit");
  app.add_option("--settings", settingsFile, "deployment settings (TOML); else $PELKO_SETTINGS");
  app.add_flag("--show-settings", showSettings, "print the settings (secrets masked) and exit");
  CLI::App* cleanHtml = pelko::AddCleanHtmlCommand(app);
  CLI11_PARSE(app, argc, argv);
  // Needs no settings: editors run it on their own machines.
  if (*cleanHtml) return pelko::RunCleanHtml(std::cin, std::cout, std::cerr);

  auto settings = pelko::Settings::ForApp(
      settingsFile.empty() ? std::nullopt : std::optional<std::filesystem::path>(settingsFile));
  if (!settings) {
    std::fprintf(stderr, "pelko: %s\n", settings.error().c_str());
    return 2;
  }
  pelko::Settings::SetCurrent(std::move(*settings));
  auto platform = pelko::PlatformInfo::FromSettings(pelko::Settings::Current());
  if (!platform) {
    std::fprintf(stderr, "pelko: %s\n", platform.error().c_str());
    return 2;
  }
  pelko::PlatformInfo::SetCurrent(std::move(*platform));
  if (showSettings) {
    std::fputs(pelko::Settings::Current().Dump().c_str(), stdout);
    return 0;
  }
  if (selfCheck || headless) return RunSelfCheck();
  std::puts("pelko: the windowed app is not available yet; try --headless --self-check");
  return 0;
}
