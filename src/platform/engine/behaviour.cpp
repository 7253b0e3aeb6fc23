/*
 * Forwards a behaviour's enabled changes and routine calls to the current engine, which keeps the
 * scheduler; routines are addressed by the id in their handle.
 */
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace pelko {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // The flag is stored before the engine is told, so code reached from that call already reads the
  // new state.
  enabled_ = enabled;
  Engine::Current().OnEnabledChanged(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!IsAlive() || !gameObject().activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '{}' is inactive!",
                 gameObject().name());
    return {};
  }
  return Engine::Current().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
  if (handle) Engine::Current().routines().Stop(handle.id);
  // Emptying the caller's handle makes a second stop do nothing.
  handle = {};
}

void Behaviour::StopAllRoutines() {
  Engine::Current().routines().StopAll(*this);
}

bool Behaviour::IsRunning(const RoutineHandle& handle) const {
  return handle && Engine::Current().routines().IsRunning(handle.id);
}

}  // namespace pelko
