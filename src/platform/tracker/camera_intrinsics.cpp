/*
 * Supplies a camera's pinhole values, either guessed from the frame size or read strictly from
 * text, where one bad part fails the whole string.
 */
#include "platform/tracker/camera_intrinsics.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace pelko {

CameraIntrinsics CameraIntrinsics::DefaultFor(int width, int height) {
  const double w = width;
  // A 640 × 480 frame gives fx = fy = 640, cx = 320, cy = 240.
  return {.fx = w, .fy = w, .cx = w / 2, .cy = static_cast<double>(height) / 2};
}

Result<CameraIntrinsics> CameraIntrinsics::Parse(std::string_view text) {
  std::vector<double> values;
  std::size_t start = 0;
  // The bound is inclusive so that empty text or a trailing comma ("600,600,") yields one last
  // empty part, which is refused below. After the final part, start is size + 1 and the loop ends.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view part = text.substr(start, comma - start);
    double value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc{} || end != part.data() + part.size() ||
        !std::isfinite(value) || value < 0) {
      return Fail("intrinsics must be four numbers fx,fy,cx,cy, not \"" + std::string(text) + "\"");
    }
    values.push_back(value);
    start = comma + 1;
  }
  if (values.size() != 4 || values[0] <= 0 || values[1] <= 0) {
    return Fail("intrinsics must be four numbers fx,fy,cx,cy with fx and fy above 0, not \"" +
                std::string(text) + "\"");
  }
  return CameraIntrinsics{values[0], values[1], values[2], values[3]};
}

}  // namespace pelko
