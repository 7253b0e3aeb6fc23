// The OpenCV tracker end to end on a generated camera sequence: pages warped by known
// poses onto a cluttered background, with noise, blur, changing light and stretches
// without a page.
#include "platform/tracker/page_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/tracker/page_rating.h"
#include "platform/tracker/synthetic_pages.h"

namespace pelko {
namespace {

double DegreesBetween(Quat a, Quat b) {
  const double dot = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.0, dot)) * 180 / CV_PI;
}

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

  int pageFrames = 0, recalled = 0, firstSeenAt = -1, shownSince = 0;
  int previousPage = -1;
  double worstDegrees = 0, sumDegrees = 0, worstDistance = 0;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const SyntheticFrame& frame = frames[f];
    cv::Mat grey;
    cv::cvtColor(frame.picture, grey, cv::COLOR_BGR2GRAY);
    const std::vector<TargetReport> reports = tracker.Process(grey);
    ASSERT_EQ(reports.size(), 3u);
    if (frame.page != previousPage) {
      shownSince = 0;
      firstSeenAt = -1;
      if (frame.page < 0 && previousPage >= 0) {
        EXPECT_EQ(reports[static_cast<std::size_t>(previousPage)].status, TrackableStatus::Limited)
            << "a page that leaves fades to limited first (frame " << f << ")";
      }
    }
    previousPage = frame.page;
    for (std::size_t t = 0; t < reports.size(); ++t) {
      if (static_cast<int>(t) == frame.page) continue;
      EXPECT_NE(reports[t].status, TrackableStatus::Tracked)
          << reports[t].name << " seen in frame " << f << " where it is not";
    }
    if (frame.page < 0) continue;
    const TargetReport& shown = reports[static_cast<std::size_t>(frame.page)];
    ++pageFrames;
    if (shown.status == TrackableStatus::Tracked) {
      ++recalled;
      if (firstSeenAt < 0) firstSeenAt = shownSince;
      const TargetPose truth = EnginePoseFromOpenCv(frame.rvec, frame.tvec);
      const double degrees = DegreesBetween(shown.pose.rotation, truth.rotation);
      worstDegrees = std::max(worstDegrees, degrees);
      sumDegrees += degrees;
      const Vec3 off = shown.pose.position - truth.position;
      worstDistance = std::max(worstDistance, double(off.Length() / truth.position.Length()));
    }
    if (shownSince == 2) {
      EXPECT_GE(firstSeenAt, 0) << "page " << frame.page << " not found in time";
    }
    ++shownSince;
  }
  EXPECT_GE(recalled, pageFrames * 95 / 100) << recalled << " of " << pageFrames;
  // Steep views of a small page in a blurred, noisy picture are off by up to about 3.5°.
  EXPECT_LE(sumDegrees / std::max(recalled, 1), 1.5);
  EXPECT_LE(worstDegrees, 4.0);
  EXPECT_LE(worstDistance, 0.02);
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
