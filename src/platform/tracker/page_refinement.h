#pragma once
// Sub-pixel correspondences for a page whose homography is roughly known. Matched features
// sit where the detector put them, a pixel or so off at a coarse pyramid level; this draws
// the page's own picture where the homography says the page is, matches its brightness to
// the camera picture there, and lets optical flow carry each of the page's well-textured
// points (TargetPage::cornerPixels) from the drawn page onto the camera picture. The
// points it gives are measured afresh on every picture, so a followed page does not drift.
//
//   std::vector<cv::Point2f> onPage, inPicture;
//   if (RefineOnPage(grey, page, homography, onPage, inPicture)) ... solvePnP(onPage, ...)

#include <opencv2/core.hpp>
#include <vector>

#include "platform/tracker/target_database.h"

namespace pelko {

// `homography` maps page points (widths, TargetPage::pagePoints) to `grey`'s pixels. Fills
// the page points (widths) and where they are in `grey`; false when too few were found.
[[nodiscard]] bool RefineOnPage(const cv::Mat& grey, const TargetPage& page,
                                const cv::Mat& homography, std::vector<cv::Point2f>& pagePoints,
                                std::vector<cv::Point2f>& imagePoints, int minPoints);

}  // namespace pelko
