/*
 * Turns a source string into a stream of pictures read one at a time. OpenFrameSource tries the
 * camera prefixes first, then a folder, then a video file, and returns a reader that is already
 * open. Webcams and videos share one reader, and whether it holds a device path decides if it is
 * live, can rewind and can reach V4L2 controls. Torch and focus requests that a source cannot
 * carry out end in the base class, which logs them and returns false.
 */
#include "platform/tracker/frame_source.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "platform/engine/log.h"
#include "platform/tracker/picture_folder.h"

namespace pelko {

namespace fs = std::filesystem;

bool FrameSource::SetTorch(bool /*on*/) {
  Log::Info("The camera {} has no torch", description_);
  return false;
}

bool FrameSource::SetFocusMode(FocusMode mode) {
  Log::Info("The camera {} cannot set the focus mode {}", description_, FocusModeName(mode));
  return false;
}

namespace {

// Plays a fixed list of picture files in the order given; next_ is the index of the file to read
// next.
class FolderSource final : public FrameSource {
 public:
  explicit FolderSource(std::vector<fs::path> files, const fs::path& folder)
      : files_(std::move(files)) {
    description_ = folder.string();
  }
  bool Read(cv::Mat& picture) override {
    while (next_ < files_.size()) {
      // imread gives an empty picture instead of throwing when it cannot decode a file. The index
      // has already moved on, so a bad frame is skipped with a warning that names next_ - 1, and
      // false means the list is used up.
      picture = cv::imread(files_[next_++].string(), cv::IMREAD_COLOR);
      if (!picture.empty()) return true;
      Log::Warning("Frame {} could not be read", files_[next_ - 1].string());
    }
    return false;
  }
  [[nodiscard]] double frameRate() const override { return 30; }
  bool Rewind() override {
    next_ = 0;
    return true;
  }

 private:
  std::vector<fs::path> files_;
  std::size_t next_ = 0;
};

// device is the node's path for a webcam and empty for a video file.
class CaptureSource final : public FrameSource {
 public:
  CaptureSource(cv::VideoCapture capture, std::string description, std::string device)
      : capture_(std::move(capture)), device_(std::move(device)) {
    description_ = std::move(description);
  }
  bool Read(cv::Mat& picture) override { return capture_.read(picture) && !picture.empty(); }
  [[nodiscard]] double frameRate() const override {
    const double rate = capture_.get(cv::CAP_PROP_FPS);
    // A rate the backend does not know (0) or reports implausibly (1000 or more) becomes 30, so
    // callers get a usable positive rate.
    return rate > 0 && rate < 1000 ? rate : 30;
  }
  [[nodiscard]] bool live() const override { return !device_.empty(); }
  bool Rewind() override { return !live() && capture_.set(cv::CAP_PROP_POS_FRAMES, 0); }
  bool SetTorch(bool on) override {
    if (SetControl(V4L2_CID_FLASH_LED_MODE,
                   on ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE)) {
      return true;
    }
    return FrameSource::SetTorch(on);
  }
  bool SetFocusMode(FocusMode mode) override {
    bool done = false;
    switch (mode) {
      case FocusMode::Normal:
        done = SetControl(V4L2_CID_FOCUS_AUTO, 0);
        break;
      case FocusMode::TriggerAuto:
        done = SetControl(V4L2_CID_AUTO_FOCUS_START, 1);
        break;
      case FocusMode::ContinuousAuto:
        done = SetControl(V4L2_CID_FOCUS_AUTO, 1);
        break;
      case FocusMode::Infinity:
        // Autofocus goes off first, because it would otherwise keep moving the lens. If that is
        // refused, the position is not set.
        done = SetControl(V4L2_CID_FOCUS_AUTO, 0) && SetControl(V4L2_CID_FOCUS_ABSOLUTE, 0);
        break;
      case FocusMode::Macro:
        done = SetControl(V4L2_CID_AUTO_FOCUS_RANGE, V4L2_AUTO_FOCUS_RANGE_MACRO);
        break;
    }
    // The base call runs only when no control took the request; it logs the refusal and gives
    // false.
    return done || FrameSource::SetFocusMode(mode);
  }

 private:
  // Through the device's own V4L2 controls; false when it has no such control.
  [[nodiscard]] bool SetControl(std::uint32_t id, std::int32_t value) const {
    if (device_.empty()) return false;
    // V4L2 lets a device be opened more than once, and its controls belong to the device, so this
    // short-lived descriptor affects the stream that capture_ is reading.
    const int fd = ::open(device_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    v4l2_control control{};
    control.id = id;
    control.value = value;
    const bool done = ::ioctl(fd, VIDIOC_S_CTRL, &control) == 0;
    ::close(fd);
    return done;
  }

  cv::VideoCapture capture_;
  std::string device_;
};

Result<std::unique_ptr<FrameSource>> OpenWebcam(const std::string& device) {
  cv::VideoCapture capture(device, cv::CAP_V4L2);
  if (!capture.isOpened()) return Fail("cannot open the camera " + device);
  // The size is a request: the driver may pick another, so take the real size from the pictures.
  capture.set(cv::CAP_PROP_FRAME_WIDTH, 640);
  capture.set(cv::CAP_PROP_FRAME_HEIGHT, 480);
  return std::unique_ptr<FrameSource>(
      std::make_unique<CaptureSource>(std::move(capture), device, device));
}

}  // namespace

std::vector<std::string> WebcamDevices() {
  std::vector<std::string> devices;
  for (int index = 0; index < 4; ++index) {
    std::string device = "/dev/video" + std::to_string(index);
    std::error_code error;
    // With the error_code overload a failed check counts as absent instead of throwing.
    if (fs::exists(device, error)) devices.push_back(std::move(device));
  }
  return devices;
}

Result<std::unique_ptr<FrameSource>> OpenFirstWebcam() {
  for (const std::string& device : WebcamDevices()) {
    // A node can exist and still not open for capture, so a failure here just moves on to the next
    // one.
    if (Result<std::unique_ptr<FrameSource>> camera = OpenWebcam(device)) return camera;
  }
  return Fail("no webcam answers");
}

Result<std::unique_ptr<FrameSource>> OpenFrameSource(const std::string& source) {
  // "camera:0" loses its 7-character prefix and becomes "/dev/video0".
  if (source.rfind("camera:", 0) == 0) return OpenWebcam("/dev/video" + source.substr(7));
  if (source.rfind("/dev/video", 0) == 0) return OpenWebcam(source);
  std::error_code error;
  if (fs::is_directory(source, error)) {
    Result<std::vector<fs::path>> files = ListPictureFiles(source);
    if (!files || files->empty()) return Fail("no frames (PNG, JPEG) in " + source);
    return std::unique_ptr<FrameSource>(std::make_unique<FolderSource>(std::move(*files), source));
  }
  if (!fs::is_regular_file(source, error))
    return Fail("no camera, video or frame folder " + source);
  cv::VideoCapture capture(source, cv::CAP_FFMPEG);
  if (!capture.isOpened()) return Fail("cannot read the video " + source);
  // The empty device marks this as a file, which makes it rewindable and not live.
  return std::unique_ptr<FrameSource>(
      std::make_unique<CaptureSource>(std::move(capture), source, ""));
}

}  // namespace pelko
