/*
 * Implements the `track` subcommand in its three modes: rating one picture, writing the book's
 * pages, or running the tracker over a picture source. AddTrackCommand binds the options and
 * RunTrack picks the mode from those that were filled in. Results go to `out` and messages to
 * `errors`; the return value is the exit code, 0 for success, 1 for work that failed and 2 for bad
 * arguments.
 */
#include "app/track_command.h"

#include <fmt/format.h>

#include <boost/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/store/atomic_file.h"
#include "platform/store/settings.h"
#include "platform/tracker/frame_source.h"
#include "platform/tracker/page_rating.h"
#include "platform/tracker/page_tracker.h"
#include "platform/tracker/synthetic_pages.h"

namespace pelko {

// CLI11 keeps references to the fields of `options` and fills them while parsing, so the struct
// must outlive the parse.
CLI::App* AddTrackCommand(CLI::App& app, TrackOptions& options) {
  CLI::App* track = app.add_subcommand(
      "track",
      "run the AR tracker alone: one JSON line per picture of --source (frame, and per target "
      "its name, status 0-4, rotation as a quaternion x,y,z,w and translation in target widths, "
      "camera axes x right, y up, z forward; page axes x right, y out of the page, z to its "
      "top), or rate a page with --rate");
  track->add_option("--targets", options.targets, "folder of target pages (PNG, JPEG)");
  track->add_option("--source", options.source,
                    "camera (/dev/videoN, camera:N), video file or folder of frames");
  track->add_option("--intrinsics", options.intrinsics,
                    "fx,fy,cx,cy in pixels (else the setting ar.intrinsics, else a default)");
  track->add_option("--rate", options.rate, "a page picture: how well will it track (0-5)?");
  track->add_option("--make-pages", options.makePages,
                    "write the book's target pages (PNG) and their targets.json into this folder");
  return track;
}

namespace {

int Rate(const std::string& file, std::ostream& out, std::ostream& errors) {
  // imread reports a missing or undecodable file with an empty matrix, hence the check that
  // follows.
  const cv::Mat picture = cv::imread(file, cv::IMREAD_GRAYSCALE);
  if (picture.empty()) {
    errors << "pelko track: cannot read the picture " << file << "\n";
    return 1;
  }
  const PageRating rating = RatePage(picture);
  out << rating.stars << "/5 " << rating.reason << "\n";
  return 0;
}

int MakePages(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors) {
  std::error_code error;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(folder, error);
  if (error) {
    errors << "pelko track: cannot make the folder " << folder.string() << ": " << error.message()
           << "\n";
    return 1;
  }
  std::string listing = "{\"targets\": [";
  for (const BookPage& page : kBookPages) {
    const std::filesystem::path file = folder / (std::string(page.name) + ".png");
    if (!cv::imwrite(file.string(), MakeBookPage(page.seed, page.title),
                     {cv::IMWRITE_PNG_COMPRESSION, 9})) {
      errors << "pelko track: cannot write " << file.string() << "\n";
      return 1;
    }
    // Comparing addresses finds the first page, the one that takes no comma before it.
    if (&page != &kBookPages[0]) listing += ", ";
    // Doubled braces are fmt's escape for one brace, so the first entry reads {"name":
    // "PaginaPelko", "width": 0.2}. Names go in unescaped and must hold no quotes or backslashes.
    listing += fmt::format("{{\"name\": \"{}\", \"width\": {}}}", page.name, page.printedWidth);
    out << file.string() << "\n";
  }
  listing += "]}\n";
  // The listing is written last, so a page that fails to write leaves no new listing behind.
  if (Status written = WriteFileAtomically(folder / "targets.json", listing, 0644); !written) {
    errors << "pelko track: " << written.error() << "\n";
    return 1;
  }
  return 0;
}

boost::json::object ReportJson(const TargetReport& report) {
  boost::json::object target{{"name", report.name}, {"status", static_cast<int>(report.status)}};
  // Relies on the order of the enum: a status below Detected gives only name and status, so
  // readers of the output must not expect a pose in every entry.
  if (report.status >= TrackableStatus::Detected) {
    const Quat& q = report.pose.rotation;
    const Vec3& t = report.pose.position;
    target["rotation"] = boost::json::array{q.x, q.y, q.z, q.w};
    target["translation"] = boost::json::array{t.x, t.y, t.z};
  }
  return target;
}

}  // namespace

int RunTrack(const TrackOptions& options, std::ostream& out, std::ostream& errors) {
  // When several modes are given, --rate wins over --make-pages, and both win over tracking.
  if (!options.rate.empty()) return Rate(options.rate, out, errors);
  if (!options.makePages.empty()) return MakePages(options.makePages, out, errors);
  if (options.targets.empty() || options.source.empty()) {
    errors << "pelko track: give --targets and --source (or --rate IMAGE)\n";
    return 2;
  }
  Result<TargetDatabase> database = TargetDatabase::LoadFolder(options.targets);
  if (!database) {
    errors << "pelko track: " << database.error() << "\n";
    return 1;
  }
  // The command line goes before the setting. If both are empty, `intrinsics` stays as constructed
  // and the loop below decides what to use.
  std::string given = options.intrinsics;
  if (given.empty()) given = Settings::Current().GetString("ar.intrinsics", "");
  CameraIntrinsics intrinsics;
  if (!given.empty()) {
    Result<CameraIntrinsics> parsed = CameraIntrinsics::Parse(given);
    if (!parsed) {
      errors << "pelko track: " << parsed.error() << "\n";
      return 2;
    }
    intrinsics = *parsed;
  }
  Result<std::unique_ptr<FrameSource>> source = OpenFrameSource(options.source);
  if (!source) {
    errors << "pelko track: " << source.error() << "\n";
    return 1;
  }
  std::unique_ptr<PageTracker> tracker;
  cv::Mat picture, grey;
  for (long frame = 0; (*source)->Read(picture); ++frame) {
    // Built on the first picture, because the default intrinsics need its size. It must happen
    // only once: the database is moved into the tracker, and later pictures keep the same
    // intrinsics.
    if (!tracker) {
      tracker = std::make_unique<PageTracker>(
          std::move(*database), intrinsics.valid()
                                    ? intrinsics
                                    : CameraIntrinsics::DefaultFor(picture.cols, picture.rows));
    }
    // The conversion expects colour pictures in BGR order from the source.
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    boost::json::array targets;
    for (const TargetReport& report : tracker->Process(grey)) targets.push_back(ReportJson(report));
    out << boost::json::serialize(boost::json::object{{"frame", frame}, {"targets", targets}})
        << "\n";
  }
  // Flushing first brings out a late write error, such as a full disk, so that it shows in the
  // exit code.
  out.flush();
  return out ? 0 : 1;
}

}  // namespace pelko
