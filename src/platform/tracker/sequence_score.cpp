/*
 * Plays a generated sequence through a tracker and compares its reports with the page and pose
 * each frame was drawn with. State carried across frames lets finds, losses and misses be judged
 * over a page's whole stay in view; the mean error is worked out at the end.
 */
#include "platform/tracker/sequence_score.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "platform/engine/rotation_math.h"

namespace pelko {

SequenceScore ScoreSequence(PageTracker& tracker, const std::vector<SyntheticFrame>& frames,
                            const std::vector<std::string>& names) {
  SequenceScore score;
  std::vector<TrackableStatus> previous(tracker.database().pages().size(), TrackableStatus::NoPose);
  int shownPage = -1, inView = 0;
  bool foundInView = false;
  double sumDegrees = 0;
  cv::Mat grey;
  auto pageLeaves = [&] {
    // A negative page means none is shown, so the start of the sequence and gaps between pages are
    // not counted as misses.
    if (shownPage >= 0 && !foundInView) ++score.missedPages;
  };
  for (const SyntheticFrame& frame : frames) {
    ++score.frames;
    if (frame.page != shownPage) {
      pageLeaves();
      shownPage = frame.page;
      inView = 0;
      foundInView = false;
    }
    cv::cvtColor(frame.picture, grey, cv::COLOR_BGR2GRAY);
    const std::vector<TargetReport> reports = tracker.Process(grey);
    const std::string* shownName =
        frame.page >= 0 ? &names[static_cast<std::size_t>(frame.page)] : nullptr;
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const TargetReport& report = reports[i];
      const bool tracked = report.status == TrackableStatus::Tracked;
      if (previous[i] == TrackableStatus::Tracked && report.status == TrackableStatus::NoPose) {
        ++score.abruptLosses;
      }
      previous[i] = report.status;
      if (!shownName || report.name != *shownName) {
        score.falseFinds += tracked ? 1 : 0;
        continue;
      }
      ++score.pageFrames;
      if (!tracked) continue;
      ++score.recalled;
      // Only the first find of a stay counts: a page first tracked on its third frame gives 2.
      if (!foundInView) score.latestFind = std::max(score.latestFind, inView);
      foundInView = true;
      // The truth goes through the tracker's own conversion, so both poses are in the engine's
      // axes.
      const TargetPose truth = EnginePoseFromOpenCv(frame.rvec, frame.tvec);
      const double degrees = AngleBetween(report.pose.rotation, truth.rotation);
      sumDegrees += degrees;
      score.worstDegrees = std::max(score.worstDegrees, degrees);
      const Vec3 off = report.pose.position - truth.position;
      score.worstDistance =
          std::max(score.worstDistance, double(off.Length() / truth.position.Length()));
    }
    ++inView;
  }
  // The last page has no change after it, so its stay is closed here.
  pageLeaves();
  score.meanDegrees = score.recalled > 0 ? sumDegrees / score.recalled : 0;
  return score;
}

}  // namespace pelko
