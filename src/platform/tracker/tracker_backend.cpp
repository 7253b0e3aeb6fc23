/*
 * Builds the tracker backend the settings ask for and leaves starting it to the caller. Forced
 * simulation, a simulated source, or auto without a webcam settles the choice before any target
 * page is read. Otherwise the pages are loaded, and if that fails the simulated tracker stands in,
 * so the caller gets a backend then too.
 */
#include "platform/tracker/tracker_backend.h"

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/store/platform_info.h"
#include "platform/store/settings.h"
#include "platform/tracker/frame_source.h"
#include "platform/tracker/opencv_tracker_backend.h"
#include "platform/tracker/simulated_tracker.h"

namespace pelko {

namespace {
bool forcedSimulated = false;
}  // namespace

// Affects only backends made after this call.
void SetForcedSimulated(bool forced) {
  forcedSimulated = forced;
}

std::unique_ptr<TrackerBackend> MakeTrackerBackendFromSettings() {
  const Settings& settings = Settings::Current();
  const std::string source = settings.GetString("ar.camera_source", "auto");
  if (forcedSimulated || source == "simulated" || (source == "auto" && WebcamDevices().empty())) {
    return std::make_unique<SimulatedTracker>();
  }
  const std::filesystem::path targets = settings.GetString(
      "ar.targets", (PlatformInfo::Current().folders.resources / "ar" / "targets").string());
  Result<TargetDatabase> database = TargetDatabase::LoadFolder(targets);
  if (!database) {
    Log::Error("AR targets not loaded: {}", database.error());
    return std::make_unique<SimulatedTracker>();
  }
  // Stays default-constructed when the setting is absent or cannot be parsed; a bad value costs a
  // warning, not the tracker.
  CameraIntrinsics intrinsics;
  if (std::optional<std::string> given = settings.GetString("ar.intrinsics")) {
    Result<CameraIntrinsics> parsed = CameraIntrinsics::Parse(*given);
    if (parsed) {
      intrinsics = *parsed;
    } else {
      Log::Warning("ar.intrinsics: {}", parsed.error());
    }
  }
  return std::make_unique<OpenCvTrackerBackend>(source, std::move(*database), intrinsics);
}

}  // namespace pelko
