// The image-target tracker on generated 640 × 480 camera sequences with ten pages in its
// database: frames per second through a sequence that shows four of the pages in turn
// (with stretches of no page between them), and through frames that show no page at all
// (a detection on every frame, the costliest case). The counters carry the accuracy of
// the run: recall, the most frames before a page entering was found, false finds, and the
// rotation and position errors against the poses the frames were drawn with.
//
//   taskset -c 0,1 build/release/bench/bench_tracker
#include <benchmark/benchmark.h>

#include "platform/tracker/page_tracker.h"
#include "platform/tracker/sequence_score.h"
#include "platform/tracker/synthetic_pages.h"

namespace pelko {
namespace {

constexpr int kPages = 10;

struct Recording {
  TargetDatabase database;
  std::vector<std::string> shownNames;
  std::vector<SyntheticFrame> pageFrames;
  std::vector<SyntheticFrame> emptyFrames;
};

const Recording& TheRecording() {
  static const Recording recording = [] {
    static const char* kTitles[kPages] = {"PELKO", "LUNA", "BOSQUE", "RIO", "ESTRELLA",
                                          "MAPA",  "NUBE", "CAMINO", "SOL", "DRAGON"};
    Recording r;
    std::vector<cv::Mat> pictures;
    for (int i = 0; i < kPages; ++i) {
      pictures.push_back(MakeBookPage(i + 1, kTitles[i]));
      Result<TargetPage> page = TargetDatabase::MakePage(kTitles[i], pictures.back(), 0.2);
      if (page) r.database.Add(std::move(*page));
    }
    std::vector<cv::Mat> shown;
    for (int i : {0, 3, 6, 9}) {
      shown.push_back(pictures[static_cast<std::size_t>(i)]);
      r.shownNames.emplace_back(kTitles[i]);
    }
    r.pageFrames = MakePageSequence(shown, {.emptyFrames = 4, .pageFrames = 30});
    r.emptyFrames = MakePageSequence({}, {.emptyFrames = 60, .seed = 11});
    return r;
  }();
  return recording;
}

void Report(benchmark::State& state, const SequenceScore& score) {
  state.counters["frames_per_s"] = benchmark::Counter(
      static_cast<double>(score.frames) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["recall_pct"] = 100 * score.recall();
  state.counters["latest_find"] = score.latestFind;
  state.counters["missed_pages"] = score.missedPages;
  state.counters["false_finds"] = score.falseFinds;
  state.counters["mean_deg"] = score.meanDegrees;
  state.counters["worst_deg"] = score.worstDegrees;
  state.counters["worst_dist_pct"] = 100 * score.worstDistance;
}

// Argument: 1 with the sub-pixel refinement on the page's picture, 0 on the matches alone.
void BM_TrackPagesAmongTenTargets(benchmark::State& state) {
  const Recording& recording = TheRecording();
  SequenceScore score;
  for (auto _ : state) {
    PageTracker tracker(recording.database, CameraIntrinsics::DefaultFor(640, 480),
                        {.refineOnPage = state.range(0) != 0});
    score = ScoreSequence(tracker, recording.pageFrames, recording.shownNames);
  }
  Report(state, score);
}
BENCHMARK(BM_TrackPagesAmongTenTargets)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TrackFramesWithoutAPage(benchmark::State& state) {
  const Recording& recording = TheRecording();
  SequenceScore score;
  for (auto _ : state) {
    PageTracker tracker(recording.database, CameraIntrinsics::DefaultFor(640, 480));
    score = ScoreSequence(tracker, recording.emptyFrames, {});
  }
  Report(state, score);
}
BENCHMARK(BM_TrackFramesWithoutAPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pelko
