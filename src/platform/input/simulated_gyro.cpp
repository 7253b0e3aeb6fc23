#include "platform/input/simulated_gyro.h"

#include "platform/input/input.h"

namespace pelko {

namespace {
Vec3& Angles() {
  static Vec3 angles;
  return angles;
}
}  // namespace

Quat SimulatedGyroAttitude(float yaw, float pitch, float roll) {
  // The inverse of what a gyroscope camera does with an attitude: leave the sensor's
  // right-handed frame (negate z and w), then undo the 90° base turn about x.
  const Quat scene = Quat::Euler(pitch, yaw, roll);
  const Quat sensor{scene.x, scene.y, -scene.z, -scene.w};
  return Quat::Euler(90, 0, 0) * sensor;
}

void SetSimulatedGyroAngles(float yaw, float pitch, float roll) {
  Angles() = {yaw, pitch, roll};
  Input::gyro().attitude = SimulatedGyroAttitude(yaw, pitch, roll);
}

Vec3 SimulatedGyroAngles() {
  return Angles();
}

}  // namespace pelko
