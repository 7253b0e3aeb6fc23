#pragma once
// The pinhole model of a camera, in pixels. Without calibration a camera is taken to see
// about 53° across (fx = fy = the frame's width), centred.
//
//   CameraIntrinsics k = CameraIntrinsics::DefaultFor(640, 480);
//   Result<CameraIntrinsics> given = CameraIntrinsics::Parse("600,600,320,240");

#include <string_view>

#include "platform/engine/result.h"

namespace pelko {

struct CameraIntrinsics {
  double fx = 0, fy = 0, cx = 0, cy = 0;

  [[nodiscard]] static CameraIntrinsics DefaultFor(int width, int height);
  // "fx,fy,cx,cy", each a positive number (cx, cy may be 0).
  [[nodiscard]] static Result<CameraIntrinsics> Parse(std::string_view text);
  [[nodiscard]] bool valid() const { return fx > 0 && fy > 0; }
};

}  // namespace pelko
