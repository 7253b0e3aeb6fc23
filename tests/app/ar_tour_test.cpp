// The AR section's tour through the built program, as the demo plays it, with the simulated
// tracker: what its captures show (a found page's 3D content, a video frame in the gallery's
// player), the AR photo kept in the album without the on-screen buttons, the link opened
// behind the gate, and the quest items the pages and the photo counted.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pelko_program.h"
#include "platform/media/image_codec.h"
#include "platform/media/texture_io.h"
#include "platform/store/atomic_file.h"
#include "platform/store/record_json.h"
#include "quests/quest_progress.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

Rgb PixelAt(const Texture& picture, int x, int y) {
  const auto* p = &picture.pixels()[(static_cast<std::size_t>(y) * picture.width() + x) * 3];
  return {p[0], p[1], p[2]};
}

TexturePtr LoadCapture(const fs::path& file) {
  Result<TexturePtr> loaded = LoadTexture(file);
  EXPECT_TRUE(loaded) << loaded.error();
  return loaded ? *loaded : nullptr;
}

bool IsWhite(Rgb c) {
  return c[0] > 235 && c[1] > 235 && c[2] > 235;
}

class ARTour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing::TempFolder;
    const fs::path settings = temp_->path() / "settings.toml";
    std::ofstream(settings) << testing::FoldersUnder(temp_->path());
    run_ = new testing::PelkoRun(testing::RunPelko(
        {"--settings", settings.string(), "--headless", "--scene",
         PELKO_SOURCE_DIR "/scenes/ar_tour.json", "--tour", PELKO_SOURCE_DIR "/tours/ar.tour",
         "--out", (temp_->path() / "captures").string()}));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete temp_;
  }
  void SetUp() override { ASSERT_EQ(run_->exitCode, 0) << run_->output; }

  static fs::path Capture(const char* name) { return temp_->path() / "captures" / name; }
  static fs::path Data() { return temp_->path() / "data"; }

  static inline testing::TempFolder* temp_ = nullptr;
  static inline testing::PelkoRun* run_ = nullptr;
};

TEST_F(ARTour, AFoundPageShowsItsContentOverThePageAndAVideoPlaysInTheGallery) {
  TexturePtr found = LoadCapture(Capture("ar_03_page_found.png"));
  ASSERT_TRUE(found);
  // The character's blue shirt in the middle of the page, the page's paper around it, the
  // camera's backdrop beside the page and the tab bar below.
  const Rgb shirt = PixelAt(*found, 540, 1130);
  EXPECT_GT(shirt[2], 180);
  EXPECT_LT(shirt[0], 100);
  EXPECT_GT(PixelAt(*found, 200, 430)[0], 230) << "the page's paper";
  EXPECT_FALSE(IsWhite(PixelAt(*found, 60, 700))) << "beside the page";
  EXPECT_TRUE(IsWhite(PixelAt(*found, 540, 1880))) << "the tab bar";

  // The clip is a test pattern of colour bars: the player's row shows several of them.
  TexturePtr video = LoadCapture(Capture("ar_06_video.png"));
  ASSERT_TRUE(video);
  std::set<Rgb> bars;
  for (int x = 120; x < 960; x += 20) {
    const Rgb c = PixelAt(*video, x, 800);
    bars.insert({c[0] / 64, c[1] / 64, c[2] / 64});
  }
  EXPECT_GE(bars.size(), 5u);
}

TEST_F(ARTour, ThePhotoIsKeptInTheAlbumWithoutTheButtonsAndTheLinkOpensBehindTheGate) {
  std::vector<fs::path> photos;
  for (const auto& entry : fs::directory_iterator(Data() / "album")) photos.push_back(entry.path());
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(photos[0].filename().string().rfind("screenshot_", 0), 0u);
  EXPECT_NE(run_->output.find("the tour opened file://" + (Data() / "album").string()),
            std::string::npos)
      << "the share went to the photo's folder";

  Result<std::vector<std::uint8_t>> bytes = ReadBinaryFile(photos[0]);
  ASSERT_TRUE(bytes) << bytes.error();
  Result<TexturePtr> photo = DecodeImage(*bytes);
  ASSERT_TRUE(photo) << photo.error();
  // Where the tab bar and the photo buttons are on screen, the photo shows the 3D view.
  EXPECT_FALSE(IsWhite(PixelAt(**photo, 540, 1880)));
  const Rgb underButtons = PixelAt(**photo, 300, 1620);
  EXPECT_FALSE(underButtons[0] > 180 && underButtons[1] < 100) << "the red photo button";

  EXPECT_NE(run_->output.find("the tour opened https://pelko.example/videos/bosque"),
            std::string::npos);
}

TEST_F(ARTour, MundoPelkoOpensFromTheSelectionAndTheBackKeyClosesIt) {
  TexturePtr world = LoadCapture(Capture("ar_11_world.png"));
  TexturePtr closed = LoadCapture(Capture("ar_12_world_closed.png"));
  ASSERT_TRUE(world && closed);
  const Rgb ground = PixelAt(*world, 300, 1450);
  EXPECT_GT(ground[1], ground[0] + 40) << "the world's green ground";
  EXPECT_GT(ground[1], ground[2] + 40);
  const Rgb selection = PixelAt(*closed, 300, 1450);
  EXPECT_GT(selection[0], 230) << "the selection's light backdrop over the world";
}

TEST_F(ARTour, TheTorchAndFocusButtonsReachTheCamera) {
  EXPECT_NE(run_->output.find("Simulated camera: torch on"), std::string::npos);
  EXPECT_NE(run_->output.find("Simulated camera: focus mode FOCUS_MODE_TRIGGERAUTO"),
            std::string::npos);
}

TEST_F(ARTour, PagesAndThePhotoCountTheirQuestItems) {
  Result<std::string> saved = ReadTextFile(Data() / "quests" / "progress.json");
  ASSERT_TRUE(saved) << saved.error();
  Result<QuestProgress> progress = FromJson<QuestProgress>(*saved);
  ASSERT_TRUE(progress) << progress.error();
  ASSERT_EQ(progress->quests.size(), 3u);
  const auto& pages = progress->quests[0].steps;
  ASSERT_EQ(pages.size(), 3u);
  // The cover counts for "La portada" and both pages for "Páginas mágicas"; the sea, which
  // hides the character, was not found.
  EXPECT_EQ(pages[0].questState, QuestState::Complete);
  EXPECT_EQ(pages[1].items.at(0).current, 2);
  EXPECT_EQ(pages[2].items.at(0).current, 0);
  EXPECT_EQ(progress->quests[2].steps.at(0).questState, QuestState::Complete) << "the photo";
}

}  // namespace
}  // namespace pelko
