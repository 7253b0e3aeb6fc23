#include "platform/tracker/page_refinement.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace pelko {

namespace {

// The flow window's side at each of the two pyramid levels; at the coarser one it spans
// twice as many pixels, so a point needs this much of the drawn page on every side.
constexpr int kWindow = 15;
// Further than this from where the homography put it, a point is taken as a mismatch.
constexpr float kMaxShift = 4.0f;

}  // namespace

bool RefineOnPage(const cv::Mat& grey, const TargetPage& page, const cv::Mat& homography,
                  std::vector<cv::Point2f>& pagePoints, std::vector<cv::Point2f>& imagePoints,
                  int minPoints) {
  pagePoints.clear();
  imagePoints.clear();
  if (page.picture.empty() || page.cornerPixels.empty() || homography.empty()) return false;
  const double w = page.size.width;
  const cv::Matx33d pixelsToWidths(1 / w, 0, -0.5, 0, -1 / w, page.size.height / (2 * w), 0, 0, 1);
  const cv::Matx33d pixelsToFrame = cv::Matx33d(homography) * pixelsToWidths;

  const float pw = static_cast<float>(page.size.width), ph = static_cast<float>(page.size.height);
  std::vector<cv::Point2f> outline;
  cv::perspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {pw, 0}, {pw, ph}, {0, ph}}, outline,
                           pixelsToFrame);
  const cv::Rect roi = cv::boundingRect(outline) & cv::Rect(0, 0, grey.cols, grey.rows);
  if (roi.width < 2 * kWindow || roi.height < 2 * kWindow) return false;

  // The page drawn where the homography puts it, in the region's own pixels.
  const cv::Matx33d shift(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
  const cv::Matx33d pixelsToRegion = shift * pixelsToFrame;
  cv::Mat drawn;
  cv::warpPerspective(page.picture, drawn, cv::Mat(pixelsToRegion), roi.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(0));
  cv::Mat mask(roi.size(), CV_8UC1, cv::Scalar(0));
  std::vector<cv::Point> corners;
  for (const cv::Point2f& p : outline) {
    corners.emplace_back(cvRound(p.x - static_cast<float>(roi.x)),
                         cvRound(p.y - static_cast<float>(roi.y)));
  }
  cv::fillConvexPoly(mask, corners, cv::Scalar(255));
  const cv::Mat seen = grey(roi);
  // The camera's exposure and the light: the drawn page takes the picture's mean and spread.
  cv::Scalar drawnMean, drawnSpread, seenMean, seenSpread;
  cv::meanStdDev(drawn, drawnMean, drawnSpread, mask);
  cv::meanStdDev(seen, seenMean, seenSpread, mask);
  if (drawnSpread[0] < 1 || seenSpread[0] < 1) return false;
  const double gain = seenSpread[0] / drawnSpread[0];
  drawn.convertTo(drawn, -1, gain, seenMean[0] - gain * drawnMean[0]);

  std::vector<cv::Point2f> projected;
  cv::perspectiveTransform(page.cornerPixels, projected, pixelsToRegion);
  std::vector<cv::Point2f> from, onPage;
  for (std::size_t i = 0; i < projected.size(); ++i) {
    const cv::Point2f& p = projected[i];
    const int x = cvRound(p.x), y = cvRound(p.y);
    if (x < kWindow || y < kWindow || x >= roi.width - kWindow || y >= roi.height - kWindow) {
      continue;
    }
    // The whole window must lie on the page.
    if (!mask.at<unsigned char>(y - kWindow, x - kWindow) ||
        !mask.at<unsigned char>(y - kWindow, x + kWindow) ||
        !mask.at<unsigned char>(y + kWindow, x - kWindow) ||
        !mask.at<unsigned char>(y + kWindow, x + kWindow)) {
      continue;
    }
    from.push_back(p);
    onPage.push_back(page.cornerPixels[i]);
  }
  if (static_cast<int>(from.size()) < minPoints) return false;

  std::vector<cv::Point2f> to = from;
  std::vector<unsigned char> found;
  std::vector<float> errors;
  cv::calcOpticalFlowPyrLK(
      drawn, seen, from, to, found, errors, cv::Size(kWindow, kWindow), 1,
      cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.01),
      cv::OPTFLOW_USE_INITIAL_FLOW);
  const cv::Point2f offset(static_cast<float>(roi.x), static_cast<float>(roi.y));
  for (std::size_t i = 0; i < to.size(); ++i) {
    if (!found[i]) continue;
    const cv::Point2f moved = to[i] - from[i];
    if (moved.dot(moved) > kMaxShift * kMaxShift) continue;
    pagePoints.push_back(PagePointOf(onPage[i], page.size));
    imagePoints.push_back(to[i] + offset);
  }
  return static_cast<int>(imagePoints.size()) >= minPoints;
}

}  // namespace pelko
