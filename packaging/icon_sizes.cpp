// Scales the app's badge into the hicolor icon theme's sizes for the install:
//
//   pelko-icon-sizes resources/images/pelko_badge.png OUT es.pelko.Pelko 16 32 48
//
// writes OUT/16x16/apps/es.pelko.Pelko.png and so on.
// Colours are averaged premultiplied by alpha, so transparent pixels bleed no colour into
// the edges of the small sizes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

// Maps 8-bit channels to 0..1 and multiplies blue, green and red by alpha, which is channel 3. A
// red of 200 at alpha 128 becomes 0.784 * 0.502 = 0.394, so a faint pixel weighs less in the
// averages.
cv::Mat Premultiplied(const cv::Mat& bgra) {
  cv::Mat floats;
  bgra.convertTo(floats, CV_32FC4, 1.0 / 255.0);
  std::vector<cv::Mat> channels;
  cv::split(floats, channels);
  for (int c = 0; c < 3; ++c) channels[c] = channels[c].mul(channels[3]);
  cv::merge(channels, floats);
  return floats;
}

cv::Mat Unpremultiplied(const cv::Mat& floats) {
  std::vector<cv::Mat> channels;
  cv::split(floats, channels);
  // The floor keeps the division defined where alpha is 0. Only the divisor is raised; the alpha
  // that is merged back stays as it was.
  cv::Mat alpha = cv::max(channels[3], 1e-6);
  for (int c = 0; c < 3; ++c) cv::divide(channels[c], alpha, channels[c]);
  cv::Mat merged;
  cv::merge(channels, merged);
  cv::Mat bytes;
  // Converting to 8 bits rounds and clamps to 0..255, which absorbs the overshoot that cubic
  // enlarging can produce.
  merged.convertTo(bytes, CV_8UC4, 255.0);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: pelko-icon-sizes SOURCE.png OUTDIR NAME SIZE...\n");
    return 2;
  }
  cv::Mat source = cv::imread(argv[1], cv::IMREAD_UNCHANGED);
  if (source.empty()) {
    std::fprintf(stderr, "pelko-icon-sizes: cannot read %s\n", argv[1]);
    return 1;
  }
  // An opaque source gains a full alpha channel; a one-channel grey image is not converted and
  // ends in the error below.
  if (source.channels() == 3) cv::cvtColor(source, source, cv::COLOR_BGR2BGRA);
  if (source.channels() != 4) {
    std::fprintf(stderr, "pelko-icon-sizes: %s is neither RGB nor RGBA\n", argv[1]);
    return 1;
  }
  const std::string name = argv[3];
  const cv::Mat premultiplied = Premultiplied(source);
  for (int i = 4; i < argc; ++i) {
    // atoi gives 0 for text that is no number, so the range check refuses that too. Sizes earlier
    // in the list have been written by then.
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "pelko-icon-sizes: bad size %s\n", argv[i]);
      return 2;
    }
    cv::Mat scaled;
    // Area averaging takes in all the source pixels when shrinking; cubic interpolation is for
    // enlarging. The width alone decides, which suits a square source.
    const bool shrinking = size <= source.cols;
    cv::resize(premultiplied, scaled, cv::Size(size, size), 0, 0,
               shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
    const std::filesystem::path folder = std::filesystem::path(argv[2]) /
                                         (std::to_string(size) + "x" + std::to_string(size)) /
                                         "apps";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / (name + ".png")).string();
    if (!cv::imwrite(file, Unpremultiplied(scaled))) {
      std::fprintf(stderr, "pelko-icon-sizes: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
