// The album tour through the built program, as the demo plays it: a data folder of its
// own, seeded with the sample photos; one photo deleted, one shared behind the gate, the
// links and the like behind the gate too.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(AlbumTour, PlaysHeadlessDeletingOnePhotoAndOpeningOnlyWhatTheGateLetThrough) {
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "settings.toml";
  std::ofstream(settings) << testing::FoldersUnder(temp.path()) << "[store]\n"
                          << "desktop_url = \"https://pelko.example/tienda\"\n";
  const fs::path out = temp.path() / "captures";
  const testing::PelkoRun run =
      testing::RunPelko({"--settings", settings.string(), "--headless", "--scene",
                         PELKO_SOURCE_DIR "/scenes/album_tour.json", "--tour",
                         PELKO_SOURCE_DIR "/tours/album.tour", "--out", out.string()});
  const std::string& output = run.output;
  ASSERT_EQ(run.exitCode, 0) << output;

  const fs::path album = temp.path() / "data" / "album";
  // muestra_2 was the photo in view when the tour deleted.
  EXPECT_EQ(FilesIn(album), (std::set<std::string>{"muestra_1.jpg", "muestra_3.jpg",
                                                   "muestra_4.jpg", "muestra_5.jpg"}));
  // Only the share (its photo's folder) and the like (the store page) went out; the web
  // link was answered no.
  EXPECT_NE(output.find("the tour opened file://" + album.string() + "\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("the tour opened https://pelko.example/tienda\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("the tour opened https://pelko.example/\n"), std::string::npos) << output;

  const char* captures[] = {
      "album_01_open.png",         "album_02_next.png",        "album_03_arrow_key.png",
      "album_04_bullet.png",       "album_05_back.png",        "album_06_confirm_delete.png",
      "album_07_deleted.png",      "album_08_gate.png",        "album_09_wrong_order.png",
      "album_10_wrong_answer.png", "album_11_right_order.png", "album_12_shared.png",
      "album_13_siguenos.png",     "album_14_links.png",       "album_15_link_question.png",
      "album_16_liked.png"};
  for (const char* name : captures) {
    Result<TexturePtr> shot = LoadTexture(out / name);
    ASSERT_TRUE(shot) << name << ": " << shot.error();
    EXPECT_EQ((*shot)->width(), 1080) << name;
    EXPECT_EQ((*shot)->height(), 1920) << name;
  }
  // Each move shows another photo: the captures before and after differ.
  const auto pixels = [&](const char* name) {
    Result<TexturePtr> shot = LoadTexture(out / name);
    return shot ? std::vector<std::uint8_t>((*shot)->pixels().begin(), (*shot)->pixels().end())
                : std::vector<std::uint8_t>{};
  };
  for (std::size_t i = 0; i + 1 < 5; ++i) {
    EXPECT_NE(pixels(captures[i]), pixels(captures[i + 1])) << captures[i + 1];
  }
}

TEST(AlbumTour, SwipesLeftAndRightMoveBetweenThePhotos) {
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "settings.toml";
  std::ofstream(settings) << testing::FoldersUnder(temp.path());
  const fs::path out = temp.path() / "captures";
  const testing::PelkoRun run =
      testing::RunPelko({"--settings", settings.string(), "--headless", "--scene",
                         PELKO_SOURCE_DIR "/scenes/album_tour.json", "--tour",
                         PELKO_SOURCE_DIR "/tours/album_swipes.tour", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Two swipes left and one right: the second photo was in view when the tour deleted.
  EXPECT_EQ(
      FilesIn(temp.path() / "data" / "album"),
      (std::set<std::string>{"muestra_1.jpg", "muestra_2.jpg", "muestra_3.jpg", "muestra_5.jpg"}));
  Result<TexturePtr> open = LoadTexture(out / "album_swipes_01_open.png");
  Result<TexturePtr> next = LoadTexture(out / "album_swipes_02_next.png");
  ASSERT_TRUE(open && next);
  EXPECT_NE(std::vector<std::uint8_t>((*open)->pixels().begin(), (*open)->pixels().end()),
            std::vector<std::uint8_t>((*next)->pixels().begin(), (*next)->pixels().end()));
}

}  // namespace
}  // namespace pelko
