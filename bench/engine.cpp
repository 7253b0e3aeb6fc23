// Costs of the frame loop: resuming a routine, a frame of many behaviours, and a frame in
// which a great many routines wait on time with none due.

#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pelko;

class Host : public Behaviour {};

class Counter : public Behaviour {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

// One resume per frame step: the frame's fixed cost is measured separately below, so the
// resume cost is the difference. Here we resume many routines per frame to isolate it.
void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  auto& host = GameObject::Create("Host").AddComponent<Host>();
  const int routines = 1000;
  auto loop = []() -> Routine {
    for (;;) co_await NextFrame();
  };
  for (int i = 0; i < routines; ++i) (void)host.StartRoutine(loop());
  for (auto _ : state) engine.Step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * routines);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations() * routines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

void BM_FrameWith10000Behaviours(benchmark::State& state) {
  Engine engine;
  GameObject& root = GameObject::Create("Root");
  for (int i = 0; i < 10000; ++i) GameObject::Create("Item", &root).AddComponent<Counter>();
  engine.Step(1 / 60.f);
  for (auto _ : state) engine.Step(1 / 60.f);
}
BENCHMARK(BM_FrameWith10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Frame100000RoutinesWaitingOnTime(benchmark::State& state) {
  Engine engine;
  auto& host = GameObject::Create("Host").AddComponent<Host>();
  auto wait = []() -> Routine { co_await WaitForSeconds(1e6f); };
  for (int i = 0; i < 100000; ++i) (void)host.StartRoutine(wait());
  for (auto _ : state) engine.Step(1 / 60.f);
}
BENCHMARK(BM_Frame100000RoutinesWaitingOnTime)->Unit(benchmark::kMicrosecond);

}  // namespace
