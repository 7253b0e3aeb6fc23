// `pelko track --make-pages`: the book's target pages it draws, and the copies the app ships
// in its resources, which the OpenCV tracker loads as its default database.

#include "app/track_command.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "platform/tracker/page_rating.h"
#include "platform/tracker/target_database.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// Every book page is in the folder, in the book's order, with its printed width, and each
// rates as a page that tracks.
void ExpectTheBooksPages(const fs::path& folder) {
  Result<TargetDatabase> database = TargetDatabase::LoadFolder(folder);
  ASSERT_TRUE(database) << database.error();
  ASSERT_EQ(database->pages().size(), std::size(kBookPages));
  for (const BookPage& page : kBookPages) {
    const auto found = std::find_if(database->pages().begin(), database->pages().end(),
                                    [&](const TargetPage& each) { return each.name == page.name; });
    ASSERT_NE(found, database->pages().end()) << page.name;
    EXPECT_DOUBLE_EQ(found->printedWidth, page.printedWidth) << page.name;
    const cv::Mat grey =
        cv::imread((folder / (std::string(page.name) + ".png")).string(), cv::IMREAD_GRAYSCALE);
    EXPECT_GE(RatePage(grey).stars, 3) << page.name;
  }
}

TEST(TrackCommand, MakePagesWritesTheBooksPagesAsATrackerDatabase) {
  testing::TempFolder temp;
  TrackOptions options;
  options.makePages = (temp.path() / "pages").string();
  std::ostringstream out, errors;
  ASSERT_EQ(RunTrack(options, out, errors), 0) << errors.str();
  ExpectTheBooksPages(temp.path() / "pages");

  // A folder that cannot be made is an error, not a silent success.
  options.makePages = (temp.path() / "pages" / "PaginaPelko.png" / "inside").string();
  errors.str("");
  EXPECT_EQ(RunTrack(options, out, errors), 1);
  EXPECT_NE(errors.str().find("cannot make the folder"), std::string::npos) << errors.str();
}

TEST(TrackCommand, TheShippedPagesAreTheBooksPages) {
  ExpectTheBooksPages(fs::path(PELKO_SOURCE_DIR) / "resources" / "ar" / "targets");
}

}  // namespace
}  // namespace pelko
