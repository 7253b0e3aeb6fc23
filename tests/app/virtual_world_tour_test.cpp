// The virtual world's tour through the built program, as the demo plays it: the gyroscope
// view, the book turned and grown by dragging, a bat hit twice; its captures show the 3D
// world under the UI.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

TEST(VirtualWorldTour, PlaysHeadlessAndCapturesTheWorldUnderItsHeader) {
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "settings.toml";
  std::ofstream(settings) << testing::FoldersUnder(temp.path());
  const fs::path out = temp.path() / "captures";
  const testing::PelkoRun run =
      testing::RunPelko({"--settings", settings.string(), "--headless", "--scene",
                         PELKO_SOURCE_DIR "/scenes/virtual_world.json", "--tour",
                         PELKO_SOURCE_DIR "/tours/virtual_world.tour", "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;

  Result<TexturePtr> start = LoadTexture(out / "virtual_world_01_start.png");
  ASSERT_TRUE(start) << start.error();
  const Texture& shot = **start;
  const auto at = [&](int x, int y) {
    const auto* p = &shot.pixels()[(static_cast<std::size_t>(y) * shot.width() + x) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The header's dark blue over the sky, the sky's light blue, the ground's green below.
  const auto header = at(20, 60), sky = at(540, 300), ground = at(540, 1600);
  EXPECT_LT(header[0], 80);
  EXPECT_GT(sky[2], 200);
  EXPECT_GT(sky[0], 100);
  EXPECT_GT(ground[1], ground[0] + 40);
  EXPECT_GT(ground[1], ground[2] + 40);
  // The burst after the second tap: yellow somewhere in the picture.
  Result<TexturePtr> burst = LoadTexture(out / "virtual_world_05_burst.png");
  ASSERT_TRUE(burst) << burst.error();
  bool yellow = false;
  const Texture& after = **burst;
  for (std::size_t i = 0; i + 2 < after.pixels().size() && !yellow; i += 3) {
    const auto* p = &after.pixels()[i];
    yellow = p[0] > 200 && p[1] > 180 && p[2] < 90;
  }
  EXPECT_TRUE(yellow);
}

}  // namespace
}  // namespace pelko
