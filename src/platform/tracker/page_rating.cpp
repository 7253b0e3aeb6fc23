/*
 * Turns the features found on a page into a star rating and a sentence of advice, weighing both
 * how many there are and how many cells of a grid hold enough of them.
 */
#include "platform/tracker/page_rating.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/tracker/target_database.h"

namespace pelko {

PageRating RatePage(const cv::Mat& grey) {
  PageRating rating;
  Result<TargetPage> page =
      TargetDatabase::MakePage("page", grey, TargetDatabase::kDefaultPrintedWidth);
  if (!page) {
    rating.reason = "too few features: a plain page cannot be tracked";
    return rating;
  }
  const int cells = PageRating::kCells;
  std::vector<int> counts(static_cast<std::size_t>(cells * cells), 0);
  for (const cv::KeyPoint& point : page->keypoints) {
    // Clamped because a point on the far edge would land one cell outside: x = 600 on a page 600
    // wide gives 6, kept at 5.
    const int x = std::clamp(static_cast<int>(point.pt.x * cells / page->size.width), 0, cells - 1);
    const int y =
        std::clamp(static_cast<int>(point.pt.y * cells / page->size.height), 0, cells - 1);
    ++counts[static_cast<std::size_t>(y * cells + x)];
  }
  rating.features = static_cast<int>(page->keypoints.size());
  rating.coveredCells =
      static_cast<int>(std::count_if(counts.begin(), counts.end(), [](int n) { return n >= 5; }));
  const double amount = std::min(1.0, rating.features / 600.0);
  const double spread = static_cast<double>(rating.coveredCells) / (cells * cells);
  // Features past 600 add nothing, and either factor alone can pull the rating down: 480 features
  // over 27 of 36 cells give 5 × 0.8 × 0.75 = 3 stars.
  rating.stars = static_cast<int>(std::lround(5 * amount * spread));
  rating.reason = std::to_string(rating.features) + " features, covering " +
                  std::to_string(rating.coveredCells) + " of " + std::to_string(cells * cells) +
                  " parts of the page: " +
                  (rating.stars >= 4 ? "tracks well"
                   : amount < 0.5    ? "add detail (texture, drawings, text)"
                   : spread < 0.6    ? "spread the detail over the whole page"
                                     : "tracks, but may be lost at steep angles");
  return rating;
}

}  // namespace pelko
