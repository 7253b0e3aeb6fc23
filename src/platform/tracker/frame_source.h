#pragma once
// Where the OpenCV tracker's pictures come from: a V4L2 webcam ("/dev/video0", "camera:0"),
// a video file, or a folder of frames (PNG or JPEG, in name order). Webcams also take the
// torch and focus requests through their V4L2 controls, when they have them.
//
//   Result<std::unique_ptr<FrameSource>> camera = OpenFrameSource("/dev/video0");
//   cv::Mat picture;
//   while ((*camera)->Read(picture)) ...

#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/engine/result.h"
#include "platform/tracker/trackable_status.h"

namespace pelko {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next picture (BGR); false at the end or when the camera stops.
  [[nodiscard]] virtual bool Read(cv::Mat& picture) = 0;
  // Frames per second it delivers at (0: as fast as it is read).
  [[nodiscard]] virtual double frameRate() const = 0;
  // A live camera (never ends, no rewinding).
  [[nodiscard]] virtual bool live() const { return false; }
  // Back to the first picture; false when it cannot.
  virtual bool Rewind() { return false; }
  virtual bool SetTorch(bool on);
  virtual bool SetFocusMode(FocusMode mode);
  [[nodiscard]] const std::string& description() const { return description_; }

 protected:
  std::string description_;
};

[[nodiscard]] Result<std::unique_ptr<FrameSource>> OpenFrameSource(const std::string& source);
// The webcam device nodes there are among /dev/video0 ... /dev/video3, in that order.
[[nodiscard]] std::vector<std::string> WebcamDevices();
// The first of them that opens, or a failure.
[[nodiscard]] Result<std::unique_ptr<FrameSource>> OpenFirstWebcam();

}  // namespace pelko
