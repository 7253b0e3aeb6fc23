#pragma once
// How well a tracker follows a generated camera sequence (synthetic_pages.h), against the
// poses the sequence was drawn with. The tracker's tests assert on it; its benchmark prints
// it beside the frame rate.
//
//   PageTracker tracker(std::move(database), CameraIntrinsics::DefaultFor(640, 480));
//   SequenceScore score = ScoreSequence(tracker, frames, {"page0", "page1"});
//   if (score.worstDegrees > 2) ...

#include <string>
#include <vector>

#include "platform/tracker/page_tracker.h"
#include "platform/tracker/synthetic_pages.h"

namespace pelko {

struct SequenceScore {
  int frames = 0;
  int pageFrames = 0;      // frames that show a page
  int recalled = 0;        // of those, frames where the page shown was tracked
  int latestFind = -1;     // most frames a page was in view before it was first tracked
  int missedPages = 0;     // pages shown that were never tracked while in view
  int falseFinds = 0;      // reports of a tracked page that the frame does not show
  int abruptLosses = 0;    // pages that went from tracked to no pose without limited between
  double meanDegrees = 0;  // rotation error over the recalled frames
  double worstDegrees = 0;
  double worstDistance = 0;  // position error as a fraction of the true distance

  [[nodiscard]] double recall() const {
    return pageFrames > 0 ? static_cast<double>(recalled) / pageFrames : 0;
  }
};

// Feeds every frame to the tracker, in order. `names[i]` is the database name of the
// sequence's page i; the database may hold more pages than the sequence shows.
[[nodiscard]] SequenceScore ScoreSequence(PageTracker& tracker,
                                          const std::vector<SyntheticFrame>& frames,
                                          const std::vector<std::string>& names);

}  // namespace pelko
