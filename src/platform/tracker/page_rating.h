#pragma once
// How well a page will track, from its features: how many the tracker finds on it and how
// evenly they cover it (a page with all its detail in one corner is lost as soon as that
// corner leaves the picture).
//
//   PageRating rating = RatePage(cv::imread("page.png", cv::IMREAD_GRAYSCALE));
//   std::printf("%d/5 %s\n", rating.stars, rating.reason.c_str());

#include <opencv2/core.hpp>
#include <string>

namespace pelko {

struct PageRating {
  int stars = 0;  // 0 (will not track) to 5 (tracks well)
  int features = 0;
  int coveredCells = 0;  // of kCells × kCells parts of the page with enough features
  std::string reason;
  static constexpr int kCells = 6;
};

[[nodiscard]] PageRating RatePage(const cv::Mat& grey);

}  // namespace pelko
