// Costs of the storage layer and the animator: a preferences change (written through to
// disk at once, with fsync), listing an album of 500 files in creation order, and one
// frame of 1000 animated panels.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/store/file_listing.h"
#include "platform/store/preferences.h"

namespace {

namespace fs = std::filesystem;

// A uniquely named temporary folder that exists as long as the object does. The benchmarks declare
// it first, so whatever uses the folder is destroyed before the folder is removed.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "pelko-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the real name is in pattern only after
    // the call succeeds; otherwise path stays empty.
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchFolder() {
    // With an error code to fill, remove_all does not throw a filesystem_error out of the
    // destructor, which would end the program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void PreferencesSetString(benchmark::State& state) {
  ScratchFolder scratch;
  pelko::Preferences prefs(scratch.path);
  for (int key = 0; key < 20; ++key) prefs.SetString("key" + std::to_string(key), "value");
  int round = 0;
  // The counter gives "1", "2", "3" and so on, so no timed write repeats the value already stored.
  for (auto _ : state) prefs.SetString("PersistentAuthData", std::to_string(++round));
}
BENCHMARK(PreferencesSetString)->Unit(benchmark::kMicrosecond);

void ListAlbumByCreation(benchmark::State& state) {
  ScratchFolder scratch;
  for (int file = 0; file < 500; ++file) {
    // The temporary stream closes at the end of the statement, so each file is finished before the
    // next is created.
    std::ofstream(scratch.path / ("shot_" + std::to_string(file) + ".jpg")) << "x";
  }
  for (auto _ : state) {
    auto listed = pelko::ListFilesByCreation(scratch.path, "*.jpg");
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(ListAlbumByCreation)->Unit(benchmark::kMicrosecond);

void AnimatorFrame(benchmark::State& state) {
  pelko::Engine engine;
  for (int panel = 0; panel < 1000; ++panel) {
    auto& animator = pelko::GameObject::Create("Panel").AddComponent<pelko::Animator>();
    animator.states = {{.name = "Idle", .length = 1, .loop = true},
                       {.name = "Pulse",
                        .length = 0.5f,
                        .loop = true,
                        .animateScale = true,
                        .scaleFrom = {1, 1, 1},
                        .scaleTo = {1.2f, 1.2f, 1.2f}}};
    animator.transitions = {{.from = "*", .to = "Pulse", .trigger = "Pulse"}};
    // Fired once, outside the timed loop; Pulse loops, so the scale animation does not run out
    // however many frames are timed.
    animator.SetTrigger("Pulse");
  }
  for (auto _ : state) engine.Step(pelko::Engine::kDefaultStep);
}
BENCHMARK(AnimatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
