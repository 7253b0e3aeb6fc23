/*
 * Turns a folder of page pictures into the keypoints, descriptors and corner points a tracker
 * works from. LoadFolder reads the optional widths first, then builds one page per picture through
 * MakePage, looking up the width by the file's name without its extension. The load is all or
 * nothing: one bad width entry, unreadable picture or page with too few features fails the whole
 * folder, as does a folder without pictures.
 */
#include "platform/tracker/target_database.h"

#include <algorithm>
#include <boost/json.hpp>
#include <map>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/store/atomic_file.h"
#include "platform/tracker/picture_folder.h"

namespace pelko {

namespace fs = std::filesystem;

namespace {

// The widths of targets.json, by name; none when the file is missing.
Result<std::map<std::string, double>> ReadWidths(const fs::path& folder) {
  std::map<std::string, double> widths;
  const fs::path file = folder / "targets.json";
  std::error_code error;
  if (!fs::exists(file, error)) return widths;
  Result<std::string> text = ReadTextFile(file);
  if (!text) return text.failure();
  boost::system::error_code parseError;
  const boost::json::value root = boost::json::parse(*text, parseError);
  const boost::json::object* object = root.if_object();
  const boost::json::value* list = object ? object->if_contains("targets") : nullptr;
  if (parseError || !list || !list->is_array()) {
    return Fail(file.string() + ": expected {\"targets\": [{\"name\": ..., \"width\": ...}]}");
  }
  for (const boost::json::value& entry : list->get_array()) {
    const boost::json::object* target = entry.if_object();
    const boost::json::value* name = target ? target->if_contains("name") : nullptr;
    const boost::json::value* width = target ? target->if_contains("width") : nullptr;
    if (!name || !name->is_string() || !width || !width->is_number() ||
        width->to_number<double>() <= 0) {
      return Fail(file.string() + ": each target needs a name and a width above 0 (metres)");
    }
    // A name listed twice keeps its last width.
    widths[std::string(name->get_string())] = width->to_number<double>();
  }
  return widths;
}

}  // namespace

cv::Point2f PagePointOf(cv::Point2f pixel, cv::Size size) {
  const float width = static_cast<float>(size.width);
  // Both axes are divided by the width, which keeps the page's proportions: in a 480 by 640
  // picture, pixel (0, 0) becomes (-0.5, 0.667).
  return {(pixel.x - width / 2) / width, -(pixel.y - static_cast<float>(size.height) / 2) / width};
}

Result<TargetPage> TargetDatabase::MakePage(std::string name, const cv::Mat& picture,
                                            double printedWidth) {
  if (picture.empty()) return Fail("target " + name + " has no picture");
  cv::Mat grey;
  if (picture.channels() == 1) {
    grey = picture;
  } else {
    cv::cvtColor(picture, grey, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  }
  // Smaller pictures are enlarged too, so the pixel distances used below suit every page. A 600 by
  // 800 picture gets 0.8 and becomes 480 by 640.
  const double scale = static_cast<double>(kWorkingSize) / std::max(grey.cols, grey.rows);
  cv::Mat working;
  cv::resize(grey, working, cv::Size(), scale, scale,
             scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);

  TargetPage page;
  page.name = std::move(name);
  page.printedWidth = printedWidth;
  page.size = working.size();
  cv::Ptr<cv::ORB> orb = cv::ORB::create(kFeaturesPerPage);
  orb->detectAndCompute(working, cv::noArray(), page.keypoints, page.descriptors);
  // `name` was moved into the page above, so messages from here on must use page.name.
  if (page.keypoints.size() < 20) {
    return Fail("target " + page.name + " has too few features to be tracked (" +
                std::to_string(page.keypoints.size()) + ")");
  }
  page.pagePoints.reserve(page.keypoints.size());
  // Keeps the order of the keypoints: index i means the same feature in keypoints, descriptor rows
  // and pagePoints.
  for (const cv::KeyPoint& point : page.keypoints) {
    page.pagePoints.push_back(PagePointOf(point.pt, page.size));
  }
  // Points away from the page's edge, where a window around them sees only the page.
  constexpr int kEdge = 16;
  // Both sides must exceed 64 pixels; a 640 by 60 strip is still accepted as a page, with
  // cornerPixels left empty.
  if (working.cols > 4 * kEdge && working.rows > 4 * kEdge) {
    cv::Mat inside(working.size(), CV_8UC1, cv::Scalar(0));
    inside(cv::Rect(kEdge, kEdge, working.cols - 2 * kEdge, working.rows - 2 * kEdge)).setTo(255);
    // Corners scoring under 1% of the best one are dropped, and the rest are kept at least 12
    // pixels apart.
    cv::goodFeaturesToTrack(working, page.cornerPixels, kCornersPerPage, 0.01, 12, inside);
  }
  page.picture = std::move(working);
  return page;
}

Result<TargetDatabase> TargetDatabase::LoadFolder(const fs::path& folder) {
  Result<std::map<std::string, double>> widths = ReadWidths(folder);
  if (!widths) return widths.failure();
  Result<std::vector<fs::path>> files = ListPictureFiles(folder);
  if (!files) return files.failure();
  TargetDatabase database;
  for (const fs::path& file : *files) {
    const std::string name = file.stem().string();
    // Read as grey, so MakePage skips its colour conversion. An undecodable file comes back as an
    // empty picture, not as an exception.
    const cv::Mat picture = cv::imread(file.string(), cv::IMREAD_GRAYSCALE);
    if (picture.empty()) return Fail("cannot read the target picture " + file.string());
    const auto width = widths->find(name);
    Result<TargetPage> page =
        MakePage(name, picture, width == widths->end() ? kDefaultPrintedWidth : width->second);
    if (!page) return Fail(file.string() + ": " + page.error());
    database.Add(std::move(*page));
  }
  if (database.empty()) return Fail("no target pictures (PNG, JPEG) in " + folder.string());
  return database;
}

}  // namespace pelko
