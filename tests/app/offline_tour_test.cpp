// Offline reading through the built program: the feed read with the site up, then again on
// the same folders with the site stopped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pelko_program.h"
#include "site/site_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

testing::PelkoRun PlayFeedTour(const char* tour, const std::string& siteUrl,
                               const fs::path& folder) {
  return testing::RunPelko(
      {"--headless", "--scene", PELKO_SOURCE_DIR "/scenes/feed_tour.json", "--tour",
       std::string(PELKO_SOURCE_DIR "/tours/") + tour, "--out", (folder / "captures").string()},
      {"PELKO_SITE_BASE_URL=" + siteUrl, "PELKO_NETWORK_PING_HOST=127.0.0.1",
       "PELKO_FOLDERS_PERSISTENT_DATA=" + (folder / "data").string(),
       "PELKO_FOLDERS_CONFIG=" + (folder / "config").string(),
       "PELKO_FOLDERS_TEMPORARY=" + (folder / "cache").string(), "PELKO_SECRETS_BACKEND=file"});
}

TEST(OfflineTour, TheSiteStoppedShowsTheKeptPostsAndPicturesUnderTheBanner) {
  testing::TempFolder temp;
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  const std::string url = site.Url();
  const testing::PelkoRun online = PlayFeedTour("offline_browse.tour", url, temp.path());
  ASSERT_EQ(online.exitCode, 0) << online.output;
  // Posts, the authors' strip and the pictures (thumbnails, portraits) were kept.
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(temp.path() / "cache" / "offline")) {
    if (entry.path().extension() == ".entry") ++entries;
  }
  EXPECT_GT(entries, 5u);

  site.Stop();
  const testing::PelkoRun offline = PlayFeedTour("offline.tour", url, temp.path());
  ASSERT_EQ(offline.exitCode, 0) << offline.output;
  EXPECT_GT(fs::file_size(temp.path() / "captures" / "offline_02_kept.png"), 10'000u);
}

}  // namespace
}  // namespace pelko
