#pragma once
// The desktop's stand-in for a phone's gyroscope: the attitude a phone reports when it is
// turned `yaw` degrees about the vertical, tilted `pitch` degrees up or down and rolled
// `roll` degrees, starting from held upright and facing forward. A gyroscope camera
// (ar/camera_gyro_controller.h) turned by it ends up at Euler(pitch, yaw, roll).
//
//   SetSimulatedGyroAngles(30, 0, 0);      // turned 30° to the right

#include "platform/engine/math.h"

namespace pelko {

[[nodiscard]] Quat SimulatedGyroAttitude(float yaw, float pitch, float roll);
// Writes it into Input::gyro().
void SetSimulatedGyroAngles(float yaw, float pitch, float roll);
// The angles last set (yaw, pitch, roll), for the window's keys that add to them.
[[nodiscard]] Vec3 SimulatedGyroAngles();

}  // namespace pelko
