// The OpenCV tracker end to end on a generated camera sequence: pages warped by known
// poses onto a cluttered background, with noise, blur, changing light and stretches
// without a page.
#include "platform/tracker/page_tracker.h"

#include <gtest/gtest.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracker/page_rating.h"
#include "platform/tracker/sequence_score.h"
#include "platform/tracker/synthetic_pages.h"

namespace pelko {
namespace {

TEST(PageTracker, FindsEachPageWithinThreeFramesFollowsItAccuratelyAndSeesNothingElse) {
  const std::vector<cv::Mat> pages = {MakeBookPage(1, "PELKO"), MakeBookPage(2, "LUNA"),
                                      MakeBookPage(3, "BOSQUE")};
  TargetDatabase database;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Result<TargetPage> page = TargetDatabase::MakePage("page" + std::to_string(i), pages[i], 0.2);
    ASSERT_TRUE(page) << page.error();
    database.Add(std::move(*page));
  }
  // The third page is in the database but never shown.
  const std::vector<SyntheticFrame> frames =
      MakePageSequence({pages[0], pages[1]}, {.emptyFrames = 4, .pageFrames = 16});
  PageTracker tracker(std::move(database), CameraIntrinsics::DefaultFor(640, 480));

  const SequenceScore score = ScoreSequence(tracker, frames, {"page0", "page1"});
  EXPECT_EQ(score.missedPages, 0);
  EXPECT_LE(score.latestFind, 2) << "a page must be found within three frames of entering";
  EXPECT_EQ(score.falseFinds, 0);
  EXPECT_EQ(score.abruptLosses, 0) << "a page that leaves fades to limited first";
  EXPECT_GE(score.recall(), 0.95) << score.recalled << " of " << score.pageFrames;
  // Measured on the page's own picture, the points give poses within a fraction of a degree
  // even in steep views of a small page in a blurred, noisy picture.
  EXPECT_LE(score.meanDegrees, 0.5);
  EXPECT_LE(score.worstDegrees, 1.0);
  EXPECT_LE(score.worstDistance, 0.01);
}

// The page's axes as OpenCV sees them (x right, y up the page, z out of it, in a camera
// whose y points down) must land in the engine's (page normal +y, page top +z, camera y up),
// for turns of every size, half turns included.
TEST(EnginePoseFromOpenCv, TurnsThePageAxesAsOpenCvPlacesThem) {
  const std::vector<cv::Vec3d> turns = {{0, 0, 0},        {0.3, -0.2, 0.1}, {CV_PI, 0, 0},
                                        {0, CV_PI, 0},    {0, 0, CV_PI},    {2.0, 1.0, -1.5},
                                        {-2.5, 0.4, 0.9}, {1.2, 2.6, 0.3}};
  for (const cv::Vec3d& turn : turns) {
    const cv::Mat rvec(turn);
    const cv::Mat tvec = (cv::Mat_<double>(3, 1) << 0.1, -0.2, 1.5);
    cv::Mat r;
    cv::Rodrigues(rvec, r);
    const TargetPose pose = EnginePoseFromOpenCv(rvec, tvec);
    // Engine page axis x, y (out of the page), z (up the page) are OpenCV page axes x, z, y.
    const int openCvAxis[3] = {0, 2, 1};
    const Vec3 engineAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
      const int column = openCvAxis[axis];
      const Vec3 expected{static_cast<float>(r.at<double>(0, column)),
                          static_cast<float>(-r.at<double>(1, column)),
                          static_cast<float>(r.at<double>(2, column))};
      const Vec3 turned = pose.rotation.Rotate(engineAxes[axis]);
      EXPECT_NEAR(turned.x, expected.x, 1e-5) << "turn " << turn << " axis " << axis;
      EXPECT_NEAR(turned.y, expected.y, 1e-5) << "turn " << turn << " axis " << axis;
      EXPECT_NEAR(turned.z, expected.z, 1e-5) << "turn " << turn << " axis " << axis;
    }
    EXPECT_FLOAT_EQ(pose.position.x, 0.1f);
    EXPECT_FLOAT_EQ(pose.position.y, 0.2f);
    EXPECT_FLOAT_EQ(pose.position.z, 1.5f);
  }
}

TEST(PageRating, DetailedPagesRateHighAndPlainOnesDoNot) {
  const PageRating detailed = RatePage(MakeBookPage(4, "PELKO"));
  EXPECT_GE(detailed.stars, 4) << detailed.reason;
  cv::Mat plain(800, 600, CV_8UC1, cv::Scalar(240));
  cv::rectangle(plain, cv::Rect(200, 300, 200, 200), cv::Scalar(20), cv::FILLED);
  const PageRating poor = RatePage(plain);
  EXPECT_LE(poor.stars, 1) << poor.reason;
  EXPECT_FALSE(poor.reason.empty());
}

TEST(CameraIntrinsics, ParsesFourNumbersAndRefusesTheRest) {
  Result<CameraIntrinsics> k = CameraIntrinsics::Parse("600,610.5,320,240");
  ASSERT_TRUE(k) << k.error();
  EXPECT_DOUBLE_EQ(k->fy, 610.5);
  for (const char* bad : {"", "600,600,320", "600,600,320,240,1", "0,600,320,240", "a,b,c,d",
                          "600,,320,240", "-1,600,320,240"}) {
    EXPECT_FALSE(CameraIntrinsics::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace pelko
