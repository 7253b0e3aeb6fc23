#pragma once
// The image-target tracker proper: finds the database's pages in camera pictures and
// follows them. Per picture: ORB features matched against every page with a ratio test, a
// RANSAC homography per page with enough matches, and the pose from solvePnP with the
// camera's intrinsics (IPPE, the page being flat), on points the page's own picture puts
// to a fraction of a pixel (page_refinement.h). Between detections a found page is
// followed by optical flow of its matched points (which also carries it while it is too
// blurred or too small for new matches); as they fade it turns limited, then no pose.
// Not thread-safe: one thread feeds one tracker.
//
//   PageTracker tracker(std::move(*database), CameraIntrinsics::DefaultFor(640, 480));
//   for (const TargetReport& page : tracker.Process(grey)) ...

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

#include "platform/tracker/camera_intrinsics.h"
#include "platform/tracker/target_database.h"
#include "platform/tracker/trackable_status.h"

namespace pelko {

struct PageTrackerOptions {
  int frameFeatures = 2000;
  float ratio = 0.75f;     // nearest / second nearest descriptor distance
  int minInliers = 15;     // homography inliers that count as a detection
  int minFlowPoints = 10;  // followed points that still give a pose
  int refreshBelow = 40;   // fewer followed points than this: detect again
  int detectEvery = 10;    // pictures between detections while pages are followed
  int limitedFrames = 5;   // pictures a faded page stays limited before it has no pose
  double ransacPixels = 3;
  bool refineOnPage = true;  // sub-pixel points from the page's picture (page_refinement.h)
};

// The pose of a page in camera space from OpenCV's rvec and tvec (page points in widths, x
// right, y up, z out of the page; camera x right, y down, z forward) in the engine's axes
// (trackable_status.h).
[[nodiscard]] TargetPose EnginePoseFromOpenCv(const cv::Mat& rvec, const cv::Mat& tvec);

class PageTracker {
 public:
  PageTracker(TargetDatabase database, CameraIntrinsics intrinsics,
              PageTrackerOptions options = {});

  // One grey camera picture; the state of every page after it, in database order.
  [[nodiscard]] std::vector<TargetReport> Process(const cv::Mat& grey);
  [[nodiscard]] const TargetDatabase& database() const { return database_; }
  [[nodiscard]] const CameraIntrinsics& intrinsics() const { return intrinsics_; }

 private:
  struct Track {
    TrackableStatus status = TrackableStatus::NoPose;
    std::vector<cv::Point2f> imagePoints;  // followed points in the last picture
    std::vector<cv::Point2f> pagePoints;   // the same points on the page, in widths
    cv::Mat rvec, tvec;
    int fading = 0;  // pictures since the page last had a pose
  };
  struct Fit {
    std::vector<cv::Point2f> imagePoints, pagePoints;
    cv::Mat rvec, tvec;
  };

  void Detect(const cv::Mat& grey);
  void Follow(const cv::Mat& grey, Track& track, const TargetPage& page);
  // Homography and pose from matched points; false when they do not make a sane page.
  [[nodiscard]] bool FitPose(const std::vector<cv::Point2f>& pagePoints,
                             const std::vector<cv::Point2f>& imagePoints, const TargetPage& page,
                             int minInliers, const cv::Mat& grey, Fit& fit,
                             const Track* previous) const;
  // The fit's points and pose become the track's.
  static void TakeFit(Track& track, Fit& fit);
  void Fade(Track& track) const;

  TargetDatabase database_;
  CameraIntrinsics intrinsics_;
  PageTrackerOptions options_;
  cv::Mat camera_;
  cv::Ptr<cv::ORB> orb_;
  cv::BFMatcher matcher_{cv::NORM_HAMMING};
  std::vector<Track> tracks_;
  cv::Mat previous_;
  long frame_ = 0;
};

}  // namespace pelko
