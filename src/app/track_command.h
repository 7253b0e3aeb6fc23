#pragma once
// `pelko track`: the AR tracker alone, for book designers checking a page before it is
// printed. With --source it runs the tracker on a camera, a video or a folder of frames and
// prints one JSON line per picture; with --rate it rates how well a page will track; with
// --make-pages it writes the book's target pages (the pictures the app tracks and readers
// print) with their printed widths.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

namespace pelko {

struct TrackOptions {
  std::string targets;
  std::string source;
  std::string intrinsics;
  std::string rate;
  std::string makePages;
};

// The book's pages that carry image targets: the target's name (its picture's file name),
// the seed and title the page is drawn from, and its printed width in metres.
struct BookPage {
  const char* name;
  int seed;
  const char* title;
  double printedWidth;
};
inline constexpr BookPage kBookPages[] = {{"PaginaPelko", 1, "PELKO", 0.2},
                                          {"PaginaBosque", 2, "EL BOSQUE", 0.2},
                                          {"PaginaMar", 3, "EL MAR", 0.2}};

CLI::App* AddTrackCommand(CLI::App& app, TrackOptions& options);
int RunTrack(const TrackOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace pelko
