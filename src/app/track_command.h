#pragma once
// `pelko track`: the AR tracker alone, for book designers checking a page before it is
// printed. With --source it runs the tracker on a camera, a video or a folder of frames and
// prints one JSON line per picture; with --rate it rates how well a page will track.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace pelko {

struct TrackOptions {
  std::string targets;
  std::string source;
  std::string intrinsics;
  std::string rate;
};

CLI::App* AddTrackCommand(CLI::App& app, TrackOptions& options);
int RunTrack(const TrackOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace pelko
