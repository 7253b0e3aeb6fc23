#include "platform/tracker/tracker_backend.h"

#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "platform/tracker/simulated_tracker.h"

namespace pelko {

namespace {
bool forcedSimulated = false;
}  // namespace

void SetForcedSimulated(bool forced) {
  forcedSimulated = forced;
}

std::unique_ptr<TrackerBackend> MakeTrackerBackendFromSettings() {
  const std::string source = Settings::Current().GetString("ar.camera_source", "auto");
  if (forcedSimulated || source == "simulated") return std::make_unique<SimulatedTracker>();
  Log::Warning("Camera source {} is not available; using the simulated tracker", source);
  return std::make_unique<SimulatedTracker>();
}

}  // namespace pelko
