/*
 * Lists lights in the order they were enabled; the oldest still on is current, and the next takes
 * over when it goes off.
 */
#include "platform/render3d/light.h"

#include <algorithm>
#include <vector>

namespace pelko {

namespace {
std::vector<Light*>& EnabledLights() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

void Light::OnEnable() {
  EnabledLights().push_back(this);
}

void Light::OnDisable() {
  std::erase(EnabledLights(), this);
}

Light* Light::Current() {
  return EnabledLights().empty() ? nullptr : EnabledLights().front();
}

}  // namespace pelko
