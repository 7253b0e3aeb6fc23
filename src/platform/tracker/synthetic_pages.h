#pragma once
// Made-up book pages and camera sequences with known poses, for the tracker's tests, its
// benchmarks and the pages the app ships (scripts/make-ar-pages). Everything is drawn from
// a seed, so a seed always gives the same pictures.
//
//   cv::Mat page = MakeBookPage(1, "PELKO");
//   std::vector<SyntheticFrame> frames = MakePageSequence({page}, {.pageFrames = 30});

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/tracker/camera_intrinsics.h"

namespace pelko {

// An illustrated page (BGR): shapes, lines and lines of text on paper, with a title.
[[nodiscard]] cv::Mat MakeBookPage(int seed, const std::string& title, cv::Size size = {600, 800});

struct SyntheticFrame {
  cv::Mat picture;     // BGR
  int page = -1;       // the page shown, -1 for none
  cv::Mat rvec, tvec;  // its pose (OpenCV axes, page widths), when one is shown
};

struct SequenceOptions {
  cv::Size size{640, 480};
  int emptyFrames = 4;  // frames without a page before each page (and after the last)
  int pageFrames = 30;  // frames each page is in view
  double noise = 4;     // grey levels of sensor noise (standard deviation)
  double blur = 1.0;    // largest blur, in pixels (standard deviation)
  int seed = 7;
};

// Each page in turn, moving and turning before a cluttered background, with noise, blur and
// changing light; stretches without a page between them. Intrinsics: the default for the size.
[[nodiscard]] std::vector<SyntheticFrame> MakePageSequence(const std::vector<cv::Mat>& pages,
                                                           const SequenceOptions& options);

}  // namespace pelko
