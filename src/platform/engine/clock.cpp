/*
 * Each call looks up the current engine's clock afresh and keeps no copy, so readings follow
 * whichever engine is current.
 */
#include "platform/engine/clock.h"

#include "platform/engine/engine.h"

namespace pelko {

float Time::deltaTime() {
  return Engine::Current().clock().deltaTime;
}
float Time::unscaledDeltaTime() {
  return Engine::Current().clock().unscaledDeltaTime;
}
double Time::time() {
  return Engine::Current().clock().time;
}
double Time::unscaledTime() {
  return Engine::Current().clock().unscaledTime;
}
double Time::realtimeSinceStartup() {
  return Engine::Current().clock().realtimeSinceStartup;
}
float Time::timeScale() {
  return Engine::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Negative scales become 0. Only the scale is written here; the stored deltaTime stays as it is.
  Engine::Current().clock().timeScale = scale < 0 ? 0 : scale;
}
std::int64_t Time::frameCount() {
  return Engine::Current().clock().frameCount;
}

}  // namespace pelko
