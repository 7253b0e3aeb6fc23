/*
 * Steps a small scene until its routine has waited, destroyed an object and seen one more frame,
 * then turns the outcome into an exit code.
 */
#include "app/self_check.h"

#include <cstdio>

#include "platform/engine/engine.h"

namespace pelko {

namespace {

class SelfCheck : public Behaviour {
 public:
  bool finished = false;

 protected:
  void Start() override { StartRoutine(Run()); }

 private:
  Routine Run() {
    co_await WaitForSeconds(0.5f);
    Destroy(GameObject::Create("Scratch"));
    co_await NextFrame();
    finished = true;
  }
};

}  // namespace

int RunSelfCheck() {
  Engine engine;
  auto& check = GameObject::Create("SelfCheck").AddComponent<SelfCheck>();
  // The limit of 5.0 is well above the routine's half second, so a stuck routine ends as FAILED.
  const bool ok = engine.RunUntil([&] { return check.finished; }, 5.0);
  std::printf("pelko self-check: %s after %lld frames (%.2f s of frame time)\n",
              ok ? "engine ok" : "FAILED", static_cast<long long>(engine.clock().frameCount),
              engine.clock().time);
  return ok ? 0 : 1;
}

}  // namespace pelko
