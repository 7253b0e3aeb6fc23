// The pelko program. Until the app's own scenes exist it offers a headless self-check of
// the engine: a small scene with a routine and a destroy, stepped on the fixed clock.

#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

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
  app.add_flag("--headless", headless, "run without a window");
  app.add_flag("--self-check", selfCheck, "run the engine self-check scene and exit");
  CLI11_PARSE(app, argc, argv);
  if (selfCheck || headless) return RunSelfCheck();
  std::puts("pelko: the windowed app is not available yet; try --headless --self-check");
  return 0;
}
