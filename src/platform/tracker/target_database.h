#pragma once
// The pages the OpenCV tracker knows: each page's picture, its printed width and its
// features, computed once when the database loads. A database folder holds the page
// pictures (PNG or JPEG), named after their targets, and optionally `targets.json` with
// the printed widths in metres: {"targets": [{"name": "pelko", "width": 0.2}]}. Pages
// without a listed width are taken as 0.2 m across.
//
//   Result<TargetDatabase> pages = TargetDatabase::LoadFolder("resources/ar/targets");
//   for (const TargetPage& page : pages->pages()) ...

#include <filesystem>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/engine/result.h"

namespace pelko {

struct TargetPage {
  std::string name;
  double printedWidth = 0.2;  // metres
  cv::Size size;              // of the picture the features were found on, in pixels
  std::vector<cv::KeyPoint> keypoints;
  cv::Mat descriptors;                    // ORB, one row per keypoint
  std::vector<cv::Point2f> pagePoints;    // the keypoints in page widths, centre at 0, y up
  cv::Mat picture;                        // grey, at `size`: what the page looks like
  std::vector<cv::Point2f> cornerPixels;  // well-textured points of `picture`, in its pixels
};

// Where on the page a pixel of its picture lies: widths from the centre, y up.
[[nodiscard]] cv::Point2f PagePointOf(cv::Point2f pixel, cv::Size size);

class TargetDatabase {
 public:
  static constexpr double kDefaultPrintedWidth = 0.2;
  // Pictures are brought to this longer side before their features are computed.
  static constexpr int kWorkingSize = 640;
  static constexpr int kFeaturesPerPage = 1000;
  static constexpr int kCornersPerPage = 400;

  [[nodiscard]] static Result<TargetDatabase> LoadFolder(const std::filesystem::path& folder);
  // One page from a grey or colour picture.
  [[nodiscard]] static Result<TargetPage> MakePage(std::string name, const cv::Mat& picture,
                                                   double printedWidth);
  void Add(TargetPage page) { pages_.push_back(std::move(page)); }

  [[nodiscard]] const std::vector<TargetPage>& pages() const { return pages_; }
  [[nodiscard]] bool empty() const { return pages_.empty(); }

 private:
  std::vector<TargetPage> pages_;
};

}  // namespace pelko
