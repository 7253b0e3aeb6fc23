// The reading settings through the built program against a real pelko-site: tours/reading.tour
// (both themes, the three text sizes, the contrast of every text checked on captures, the
// photos full screen), as the demo plays it. Its captures are looked at once more here: the
// dark ones must really be dark, and the settings the tour left are the ones saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "platform/screen/text_contrast.h"
#include "site/site_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// The mean relative luminance of a capture's pixels.
double MeanLuminance(const fs::path& file) {
  Result<TexturePtr> picture = LoadTexture(file);
  if (!picture) {
    ADD_FAILURE() << picture.error();
    return -1;
  }
  const Texture& shot = **picture;
  const std::size_t bytes = static_cast<std::size_t>(BytesPerPixel(shot.format()));
  const auto pixels = shot.pixels();
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += bytes * 7) {  // every 7th pixel
    sum +=
        RelativeLuminance({pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, 1});
    ++count;
  }
  return count ? sum / static_cast<double>(count) : -1;
}

TEST(ReadingTour, BothThemesAndEveryTextSizeStayReadableAndWhole) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::TempFolder temp;
  const testing::PelkoRun run = testing::RunPelko(
      {"--headless", "--scene", PELKO_SOURCE_DIR "/scenes/startup.json", "--tour",
       PELKO_SOURCE_DIR "/tours/reading.tour", "--out", (temp.path() / "captures").string()},
      {"PELKO_SITE_BASE_URL=" + site.Url(), "PELKO_NETWORK_PING_HOST=127.0.0.1",
       "PELKO_FOLDERS_PERSISTENT_DATA=" + (temp.path() / "data").string(),
       "PELKO_FOLDERS_CONFIG=" + (temp.path() / "config").string(),
       "PELKO_FOLDERS_TEMPORARY=" + (temp.path() / "cache").string(),
       "PELKO_SECRETS_BACKEND=file"});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const fs::path captures = temp.path() / "captures";
  for (const char* light :
       {"reading_01_account.png", "reading_02_feed.png", "reading_19_account_back.png"}) {
    EXPECT_GT(MeanLuminance(captures / light), 0.5) << light;
  }
  for (const char* dark : {"reading_10_account_dark.png", "reading_11_feed_dark_largest.png",
                           "reading_14_home_dark.png"}) {
    EXPECT_LT(MeanLuminance(captures / dark), 0.15) << dark;
  }
  // The post is mostly its photos; what is around them darkens.
  EXPECT_LT(MeanLuminance(captures / "reading_12_post_dark_largest.png"),
            MeanLuminance(captures / "reading_03_post.png") - 0.15);

  // The tour ends back at the normal size in the light theme, and that is what is saved.
  std::ifstream in(temp.path() / "config" / "preferences.json");
  const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(saved.find("\"ReadingTextSize\":{\"int\":0}"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"ReadingDarkTheme\":{\"int\":0}"), std::string::npos) << saved;
}

}  // namespace
}  // namespace pelko
