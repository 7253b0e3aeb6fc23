/*
 * Draws pages and camera frames from seeded random generators, to give a tracker pictures whose
 * poses are known. A page is painted in its own pixels; a sequence then projects it, through a
 * camera matrix and a smoothly changing pose, onto a copy of one background and puts each frame
 * through the same light, blur and noise steps. One generator serves a whole sequence, so an added
 * or removed draw changes what is drawn after it.
 */
#include "platform/tracker/synthetic_pages.h"

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace pelko {

namespace {

// A braced list is evaluated left to right, so the three draws reach the channels in a fixed
// order. The upper bound `high` is itself never drawn.
cv::Scalar RandomColour(cv::RNG& rng, int low, int high) {
  return {static_cast<double>(rng.uniform(low, high)), static_cast<double>(rng.uniform(low, high)),
          static_cast<double>(rng.uniform(low, high))};
}

cv::Point RandomPoint(cv::RNG& rng, cv::Size size) {
  return {rng.uniform(0, size.width), rng.uniform(0, size.height)};
}

void DrawShapes(cv::Mat& canvas, cv::RNG& rng, int count, int low, int high) {
  const cv::Size size = canvas.size();
  // Radii follow the shorter side: a 640 by 480 canvas gives 12 to 59 pixels, the upper bound
  // being exclusive.
  const int scale = std::min(size.width, size.height);
  for (int i = 0; i < count; ++i) {
    const cv::Scalar colour = RandomColour(rng, low, high);
    const cv::Point at = RandomPoint(rng, size);
    const int radius = rng.uniform(scale / 40, scale / 8);
    switch (rng.uniform(0, 4)) {
      case 0:
        cv::circle(canvas, at, radius, colour, cv::FILLED, cv::LINE_AA);
        break;
      case 1:
        cv::rectangle(canvas, at, at + cv::Point(radius * 2, radius), colour, cv::FILLED);
        break;
      case 2: {
        std::vector<cv::Point> corners;
        for (int k = 0; k < 5; ++k)
          corners.push_back(at +
                            cv::Point(rng.uniform(-radius, radius), rng.uniform(-radius, radius)));
        cv::fillPoly(canvas, std::vector<std::vector<cv::Point>>{corners}, colour, cv::LINE_AA);
        break;
      }
      default:
        cv::line(canvas, at, RandomPoint(rng, size), colour, rng.uniform(1, 5), cv::LINE_AA);
    }
  }
}

// A rotation about an axis by `degrees`, as OpenCV's rotation vector.
cv::Matx33d Turn(cv::Vec3d axis, double degrees) {
  // The axis must have unit length, since Rodrigues reads the angle from the vector's length: 12
  // degrees about z becomes (0, 0, 0.209).
  cv::Matx33d r;
  cv::Rodrigues(axis * (degrees * CV_PI / 180), r);
  return r;
}

}  // namespace

cv::Mat MakeBookPage(int seed, const std::string& title, cv::Size size) {
  cv::RNG rng(static_cast<std::uint64_t>(seed) * 7919u + 17u);
  cv::Mat page(size, CV_8UC3, cv::Scalar(235, 245, 250));
  // The illustration: the upper two thirds.
  cv::Mat art = page(cv::Rect(20, 90, size.width - 40, size.height * 2 / 3 - 90));
  // `art` is a view into the page: painting it changes the page, and shapes are clipped at its
  // edges.
  art.setTo(RandomColour(rng, 150, 255));
  DrawShapes(art, rng, 60, 0, 255);
  cv::rectangle(page, cv::Rect(20, 90, size.width - 40, size.height * 2 / 3 - 90),
                cv::Scalar(40, 40, 40), 3);
  cv::putText(page, title, {30, 65}, cv::FONT_HERSHEY_DUPLEX, 1.6, cv::Scalar(30, 30, 120), 3,
              cv::LINE_AA);
  // The text: lines of made-up words.
  static const char* kWords[] = {"pelko", "luna", "dragon", "bosque", "rio",   "estrella",
                                 "viaje", "mapa", "sol",    "nube",   "libro", "camino"};
  for (int y = size.height * 2 / 3 + 35; y < size.height - 20; y += 28) {
    std::string line;
    while (line.size() < static_cast<std::size_t>(size.width / 16)) {
      line += kWords[rng.uniform(0, 12)];
      line += ' ';
    }
    cv::putText(page, line, {30, y}, cv::FONT_HERSHEY_SIMPLEX, 0.62, cv::Scalar(20, 20, 20), 1,
                cv::LINE_AA);
  }
  return page;
}

std::vector<SyntheticFrame> MakePageSequence(const std::vector<cv::Mat>& pages,
                                             const SequenceOptions& options) {
  cv::RNG rng(static_cast<std::uint64_t>(options.seed));
  const CameraIntrinsics k = CameraIntrinsics::DefaultFor(options.size.width, options.size.height);
  const cv::Matx33d camera(k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1);
  // Facing the camera, page top up: page y (up) to camera -y, page z (out) to camera -z.
  const cv::Matx33d facing(1, 0, 0, 0, -1, 0, 0, 0, -1);

  cv::Mat background(options.size, CV_8UC3, cv::Scalar(90, 110, 120));
  DrawShapes(background, rng, 80, 20, 200);
  cv::GaussianBlur(background, background, cv::Size(0, 0), 2.0);

  std::vector<SyntheticFrame> frames;
  int frameIndex = 0;
  auto finish = [&](SyntheticFrame frame) {
    const double t = frameIndex++;
    const double gain = 0.85 + 0.2 * std::sin(t * 0.21);
    const double offset = 15 * std::sin(t * 0.13);
    frame.picture.convertTo(frame.picture, -1, gain, offset);
    // With the default blur of 1.0, sigma swings between 0.3 and 1.0. The floor matters when
    // options.blur is below 0.3: with a zero kernel size OpenCV derives the kernel from sigma,
    // which must then be positive.
    const double sigma = 0.3 + (options.blur - 0.3) * (0.5 + 0.5 * std::sin(t * 0.37));
    cv::GaussianBlur(frame.picture, frame.picture, cv::Size(0, 0), std::max(0.3, sigma));
    // Noise can be negative, so the sum is made in signed 16 bits and clamped to 0..255 on the way
    // back: 250 + 9 becomes 255.
    cv::Mat noise(frame.picture.size(), CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, options.noise);
    cv::Mat picture;
    frame.picture.convertTo(picture, CV_16SC3);
    picture += noise;
    picture.convertTo(frame.picture, CV_8UC3);
    frames.push_back(std::move(frame));
  };
  auto empty = [&] {
    // Cloned because finish changes pixels in place, and later frames need the background as it
    // was drawn.
    for (int i = 0; i < options.emptyFrames; ++i) finish({background.clone(), -1, {}, {}});
  };

  for (std::size_t p = 0; p < pages.size(); ++p) {
    empty();
    const cv::Mat& page = pages[p];
    const double w = page.cols;
    // Page pixels to page widths (centre at 0, y up).
    const cv::Matx33d toWidths(1 / w, 0, -0.5, 0, -1 / w, page.rows / (2 * w), 0, 0, 1);
    for (int i = 0; i < options.pageFrames; ++i) {
      // Runs from 0 on the first frame to 1 on the last; max keeps a single-frame page at 0
      // instead of dividing by zero.
      const double s = static_cast<double>(i) / std::max(1, options.pageFrames - 1);
      // Applied right to left: the page is faced to the camera, then turned about x, y and z.
      // Adding p shifts the swing about y from page to page.
      const cv::Matx33d r = Turn({0, 0, 1}, 12 * std::sin(6.3 * s)) *
                            Turn({0, 1, 0}, 22 * std::sin(3.1 * s + p)) *
                            Turn({1, 0, 0}, 25 * std::cos(4.2 * s)) * facing;
      const cv::Vec3d t(0.15 * std::sin(5 * s), 0.1 * std::cos(3 * s),
                        2.3 + 0.5 * std::sin(2.5 * s));
      const cv::Matx33d onCamera(r(0, 0), r(0, 1), t[0], r(1, 0), r(1, 1), t[1], r(2, 0), r(2, 1),
                                 t[2]);
      // Right to left: page pixels to page widths, to camera space, to image pixels. The page is
      // the plane z = 0, so the third column of r drops out and a 3 by 3 matrix is enough. Pixel
      // (0, 0) of a 600 by 800 page enters as (-0.5, 0.667).
      const cv::Matx33d h = camera * onCamera * toWidths;
      SyntheticFrame frame{background.clone(), static_cast<int>(p), {}, {}};
      // The transparent border leaves pixels outside the page untouched, so the cloned background
      // shows around it.
      cv::warpPerspective(page, frame.picture, cv::Mat(h), options.size, cv::INTER_LINEAR,
                          cv::BORDER_TRANSPARENT);
      cv::Rodrigues(cv::Mat(r), frame.rvec);
      frame.tvec = cv::Mat(t).clone();
      finish(std::move(frame));
    }
  }
  empty();
  return frames;
}

}  // namespace pelko
