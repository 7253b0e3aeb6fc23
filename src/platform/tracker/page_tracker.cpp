#include "platform/tracker/page_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/engine/glm_convert.h"
#include "platform/tracker/page_refinement.h"

namespace pelko {

namespace {

std::vector<cv::Point3f> OnPage(const std::vector<cv::Point2f>& points) {
  std::vector<cv::Point3f> out;
  out.reserve(points.size());
  for (const cv::Point2f& p : points) out.emplace_back(p.x, p.y, 0.0f);
  return out;
}

// The page's outline, half a width (and half its height) around the centre.
std::vector<cv::Point2f> PageCorners(cv::Size size) {
  const float halfHeight = 0.5f * static_cast<float>(size.height) / static_cast<float>(size.width);
  return {{-0.5f, halfHeight}, {0.5f, halfHeight}, {0.5f, -halfHeight}, {-0.5f, -halfHeight}};
}

}  // namespace

TargetPose EnginePoseFromOpenCv(const cv::Mat& rvec, const cv::Mat& tvec) {
  cv::Mat r;
  cv::Rodrigues(rvec, r);
  // Engine camera = F · OpenCV camera (y flipped); page in OpenCV = S · engine page (y and z
  // swapped). The page's rotation in engine axes is F · R · S.
  glm::dmat3 m;  // columns first, as GLM keeps them
  for (int i = 0; i < 3; ++i) {
    const double flip = i == 1 ? -1 : 1;
    m[0][i] = flip * r.at<double>(i, 0);
    m[1][i] = flip * r.at<double>(i, 2);
    m[2][i] = flip * r.at<double>(i, 1);
  }
  return {
      .position = {static_cast<float>(tvec.at<double>(0)), static_cast<float>(-tvec.at<double>(1)),
                   static_cast<float>(tvec.at<double>(2))},
      .rotation = FromGlm(glm::quat(glm::normalize(glm::quat_cast(m))))};
}

PageTracker::PageTracker(TargetDatabase database, CameraIntrinsics intrinsics,
                         PageTrackerOptions options)
    : database_(std::move(database)),
      intrinsics_(intrinsics),
      options_(options),
      camera_((cv::Mat_<double>(3, 3) << intrinsics.fx, 0, intrinsics.cx, 0, intrinsics.fy,
               intrinsics.cy, 0, 0, 1)),
      orb_(cv::ORB::create(options.frameFeatures)),
      tracks_(database_.pages().size()) {
  std::vector<cv::Mat> descriptors;
  for (const TargetPage& page : database_.pages()) descriptors.push_back(page.descriptors);
  matcher_.add(descriptors);
  matcher_.train();
}

std::vector<TargetReport> PageTracker::Process(const cv::Mat& grey) {
  bool anyFollowed = false;
  bool needsPoints = false;
  if (!previous_.empty() && previous_.size() == grey.size()) {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
      Track& track = tracks_[i];
      if (track.imagePoints.empty()) continue;
      Follow(grey, track, database_.pages()[i]);
      if (track.status == TrackableStatus::Tracked) {
        anyFollowed = true;
        needsPoints |= static_cast<int>(track.imagePoints.size()) < options_.refreshBelow;
      }
    }
  }
  if (!anyFollowed || needsPoints || frame_ % options_.detectEvery == 0) Detect(grey);

  std::vector<TargetReport> reports;
  reports.reserve(tracks_.size());
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const Track& track = tracks_[i];
    TargetReport report{.name = database_.pages()[i].name, .status = track.status, .pose = {}};
    if (track.status == TrackableStatus::Tracked)
      report.pose = EnginePoseFromOpenCv(track.rvec, track.tvec);
    reports.push_back(std::move(report));
  }
  grey.copyTo(previous_);
  ++frame_;
  return reports;
}

void PageTracker::Detect(const cv::Mat& grey) {
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;
  orb_->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
  if (descriptors.rows < 2) {
    for (Track& track : tracks_) {
      if (track.imagePoints.empty()) Fade(track);
    }
    return;
  }
  std::vector<std::vector<cv::DMatch>> matches;
  matcher_.knnMatch(descriptors, matches, 2);

  std::vector<std::vector<cv::Point2f>> pagePoints(tracks_.size()), imagePoints(tracks_.size());
  for (const std::vector<cv::DMatch>& pair : matches) {
    if (pair.size() < 2 || pair[0].distance >= options_.ratio * pair[1].distance) continue;
    const auto page = static_cast<std::size_t>(pair[0].imgIdx);
    pagePoints[page].push_back(database_.pages()[page].pagePoints[pair[0].trainIdx]);
    imagePoints[page].push_back(keypoints[pair[0].queryIdx].pt);
  }
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    Track& track = tracks_[i];
    Fit fit;
    const bool found =
        static_cast<int>(pagePoints[i].size()) >= options_.minInliers &&
        FitPose(pagePoints[i], imagePoints[i], database_.pages()[i], options_.minInliers, grey, fit,
                track.status == TrackableStatus::Tracked ? &track : nullptr);
    if (found) {
      // A detection with more points than the followed set takes over from it.
      if (track.status != TrackableStatus::Tracked ||
          fit.imagePoints.size() > track.imagePoints.size()) {
        TakeFit(track, fit);
      }
      track.status = TrackableStatus::Tracked;
      track.fading = 0;
    } else if (track.imagePoints.empty()) {
      Fade(track);
    }
  }
}

void PageTracker::Follow(const cv::Mat& grey, Track& track, const TargetPage& page) {
  std::vector<cv::Point2f> moved;
  std::vector<unsigned char> kept;
  std::vector<float> errors;
  cv::calcOpticalFlowPyrLK(previous_, grey, track.imagePoints, moved, kept, errors,
                           cv::Size(21, 21), 3);
  std::vector<cv::Point2f> pagePoints, imagePoints;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (!kept[i]) continue;
    pagePoints.push_back(track.pagePoints[i]);
    imagePoints.push_back(moved[i]);
  }
  Fit fit;
  if (static_cast<int>(imagePoints.size()) >= options_.minFlowPoints &&
      FitPose(pagePoints, imagePoints, page, options_.minFlowPoints, grey, fit, &track)) {
    TakeFit(track, fit);
    track.status = TrackableStatus::Tracked;
    track.fading = 0;
    return;
  }
  track.imagePoints.clear();
  track.pagePoints.clear();
  Fade(track);
}

void PageTracker::TakeFit(Track& track, Fit& fit) {
  track.imagePoints = std::move(fit.imagePoints);
  track.pagePoints = std::move(fit.pagePoints);
  track.rvec = fit.rvec;
  track.tvec = fit.tvec;
}

void PageTracker::Fade(Track& track) const {
  if (track.status == TrackableStatus::NoPose) return;
  ++track.fading;
  track.status =
      track.fading > options_.limitedFrames ? TrackableStatus::NoPose : TrackableStatus::Limited;
}

bool PageTracker::FitPose(const std::vector<cv::Point2f>& pagePoints,
                          const std::vector<cv::Point2f>& imagePoints, const TargetPage& page,
                          int minInliers, const cv::Mat& grey, Fit& fit,
                          const Track* previous) const {
  std::vector<unsigned char> inliers;
  // The threshold is in picture pixels: the homography's error is measured on that side.
  const cv::Mat h = cv::findHomography(pagePoints, imagePoints, cv::RANSAC, options_.ransacPixels,
                                       inliers, 2000, 0.995);
  if (h.empty()) return false;
  for (std::size_t i = 0; i < inliers.size(); ++i) {
    if (!inliers[i]) continue;
    fit.pagePoints.push_back(pagePoints[i]);
    fit.imagePoints.push_back(imagePoints[i]);
  }
  if (static_cast<int>(fit.imagePoints.size()) < minInliers) return false;

  // The page's outline must land as a convex, not too small, quadrilateral.
  std::vector<cv::Point2f> corners;
  cv::perspectiveTransform(PageCorners(page.size), corners, h);
  if (!cv::isContourConvex(corners)) return false;
  if (std::abs(cv::contourArea(corners)) < 0.002 * grey.size().area()) return false;

  // The page's own points, measured to a fraction of a pixel, take over from the matches.
  std::vector<cv::Point2f> refinedPage, refinedImage;
  if (options_.refineOnPage && RefineOnPage(grey, page, h, refinedPage, refinedImage, minInliers)) {
    fit.pagePoints = std::move(refinedPage);
    fit.imagePoints = std::move(refinedImage);
  }

  const std::vector<cv::Point3f> onPage = OnPage(fit.pagePoints);
  // A followed page starts from its last pose, which keeps a flat page from flipping to the
  // other pose that fits its points almost as well; a new one is solved from scratch.
  const bool guess = previous && !previous->rvec.empty();
  if (guess) {
    fit.rvec = previous->rvec.clone();
    fit.tvec = previous->tvec.clone();
  }
  if (!cv::solvePnP(onPage, fit.imagePoints, camera_, cv::noArray(), fit.rvec, fit.tvec, guess,
                    guess ? cv::SOLVEPNP_ITERATIVE : cv::SOLVEPNP_IPPE)) {
    return false;
  }
  // IPPE solves from the homography's view; a few Levenberg-Marquardt steps then take the
  // reprojection error of every inlier down.
  cv::solvePnPRefineLM(onPage, fit.imagePoints, camera_, cv::noArray(), fit.rvec, fit.tvec);
  return fit.tvec.at<double>(2) > 0;  // in front of the camera
}

}  // namespace pelko
