#pragma once
// Where content sits inside a rectangle: text in a label, children in a layout group.

#include <boost/describe.hpp>

namespace pelko {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                    MiddleRight, LowerLeft, LowerCenter, LowerRight)

// 0 left / bottom, 0.5 centre, 1 right / top, per axis (0 horizontal, 1 vertical).
[[nodiscard]] inline float AnchorFraction(TextAnchor anchor, int axis) {
  const int index = static_cast<int>(anchor);
  if (axis == 0) return static_cast<float>(index % 3) * 0.5f;
  return 1.0f - static_cast<float>(index / 3) * 0.5f;
}

}  // namespace pelko
