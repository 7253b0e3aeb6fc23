/*
 * Runs page tracking on a worker thread and publishes the newest result under mutex_. Start opens
 * the source and launches Run, which reads, tracks and converts one picture per turn; Poll and
 * LatestFrame pick up what it left. Stop joins the thread before releasing the source, and Start
 * and the destructor both go through it.
 */
#include "platform/tracker/opencv_tracker_backend.h"

#include <chrono>
#include <opencv2/imgproc.hpp>

#include "platform/engine/log.h"
#include "platform/tracker/page_tracker.h"

namespace pelko {

OpenCvTrackerBackend::OpenCvTrackerBackend(std::string source, TargetDatabase database,
                                           CameraIntrinsics intrinsics)
    : sourceName_(std::move(source)),
      database_(std::make_shared<TargetDatabase>(std::move(database))),
      intrinsics_(intrinsics) {}

OpenCvTrackerBackend::~OpenCvTrackerBackend() {
  Stop();
}

bool OpenCvTrackerBackend::Start() {
  Stop();
  Result<std::unique_ptr<FrameSource>> source =
      sourceName_ == "auto" ? OpenFirstWebcam() : OpenFrameSource(sourceName_);
  if (!source) {
    Log::Warning("AR camera: {}", source.error());
    return false;
  }
  source_ = std::move(*source);
  stop_ = false;
  worker_ = std::thread([this] { Run(); });
  return true;
}

void OpenCvTrackerBackend::Stop() {
  stop_ = true;
  // Joined before mutex_ is taken: the worker locks it for each picture and could not finish if
  // this thread held it.
  if (worker_.joinable()) worker_.join();
  started_ = false;
  std::lock_guard lock(mutex_);
  source_.reset();
}

void OpenCvTrackerBackend::Run() {
  std::unique_ptr<PageTracker> tracker;
  cv::Mat picture, grey;
  const double rate = source_->frameRate();
  const auto period = std::chrono::duration<double>(rate > 0 ? 1.0 / rate : 0);
  auto next = std::chrono::steady_clock::now();
  while (!stop_) {
    bool read = false;
    {
      std::lock_guard lock(mutex_);
      read = source_->Read(picture);
      // A recording at its end is rewound and read once more; a live source, or a second failure,
      // ends the worker.
      if (!read && !source_->live() && source_->Rewind()) read = source_->Read(picture);
    }
    if (!read) {
      Log::Warning("AR camera {} stopped delivering pictures", sourceName_);
      return;
    }
    // Built on the first picture, whose size the default intrinsics need. The database is copied,
    // so a later Start still has it.
    if (!tracker) {
      const CameraIntrinsics k = intrinsics_.valid()
                                     ? intrinsics_
                                     : CameraIntrinsics::DefaultFor(picture.cols, picture.rows);
      tracker = std::make_unique<PageTracker>(*database_, k);
    }
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    std::vector<TargetReport> reports = tracker->Process(grey);
    // Converted straight into the texture's rows (tightly packed, as a Mat of that size).
    auto texture = std::make_shared<Texture>(picture.cols, picture.rows, PixelFormat::RGB24);
    cv::Mat rgb(picture.rows, picture.cols, CV_8UC3, texture->pixels().data(), texture->stride());
    cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
    {
      std::lock_guard lock(mutex_);
      reports_ = std::move(reports);
      fresh_ = true;
      picture_ = std::move(texture);
      usedIntrinsics_ = tracker->intrinsics();
    }
    started_ = true;
    if (!source_->live()) {
      // The deadline moves by a fixed period that includes the work: at 25 pictures a second, 30
      // ms of tracking leaves 10 ms of sleep.
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
      std::this_thread::sleep_until(next);
    }
  }
}

std::vector<TargetReport> OpenCvTrackerBackend::Poll() {
  std::lock_guard lock(mutex_);
  if (!fresh_) return {};
  // Each picture's reports are given out once; a call before the next picture gets an empty list.
  fresh_ = false;
  return reports_;
}

TexturePtr OpenCvTrackerBackend::LatestFrame() {
  std::lock_guard lock(mutex_);
  return picture_;
}

CameraIntrinsics OpenCvTrackerBackend::intrinsics() const {
  std::lock_guard lock(mutex_);
  return usedIntrinsics_;
}

bool OpenCvTrackerBackend::SetTorch(bool on) {
  std::lock_guard lock(mutex_);
  return source_ && source_->SetTorch(on);
}

bool OpenCvTrackerBackend::SetFocusMode(FocusMode mode) {
  std::lock_guard lock(mutex_);
  return source_ && source_->SetFocusMode(mode);
}

}  // namespace pelko
