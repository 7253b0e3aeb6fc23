// The virtual world's tour through the built program, as the demo plays it: the gyroscope
// view, the book turned and grown by dragging, a bat hit twice; its captures show the 3D
// world under the UI.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;

// Plays the tour, headless or in a window on `display`; the captures go to `out`.
testing::PelkoRun PlayWorld(const fs::path& root, const fs::path& out,
                            const std::string& display = {}) {
  const fs::path settings = root / "settings.toml";
  std::ofstream(settings) << testing::FoldersUnder(root);
  std::vector<std::string> arguments = {"--settings", settings.string()};
  if (display.empty()) arguments.emplace_back("--headless");
  for (const std::string& more :
       {std::string("--scene"), std::string(PELKO_SOURCE_DIR "/scenes/virtual_world.json"),
        std::string("--tour"), std::string(PELKO_SOURCE_DIR "/tours/virtual_world.tour"),
        std::string("--out"), out.string()}) {
    arguments.push_back(more);
  }
  std::vector<std::string> environment;
  // The X11 libraries SDL loads keep a few allocations past exit: not the app's leaks.
  if (!display.empty()) {
    environment = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                   "ASAN_OPTIONS=detect_leaks=0"};
  }
  return testing::RunPelko(arguments, environment);
}

void ExpectTheWorldUnderItsHeader(const fs::path& out) {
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

TEST(VirtualWorldTour, PlaysHeadlessAndCapturesTheWorldUnderItsHeader) {
  testing::TempFolder temp;
  const testing::PelkoRun run = PlayWorld(temp.path(), temp.path() / "captures");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ExpectTheWorldUnderItsHeader(temp.path() / "captures");
}

// The window's renderer keeps a GL context of its own current on the frame loop's thread;
// the 3D view must still draw, and the window show the same picture.
TEST(VirtualWorldTour, PlaysInTheWindowUnderXvfbWithTheWorldDrawn) {
  testing::ChildProcess xvfb(
      {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  std::optional<std::string> display;
  if (xvfb.started()) display = xvfb.ReadLine(std::chrono::seconds(15));
  if (!display || display->empty()) GTEST_SKIP() << "Xvfb could not start here";
  testing::TempFolder temp;
  const testing::PelkoRun run = PlayWorld(temp.path(), temp.path() / "captures", ":" + *display);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("3D rendering is off"), std::string::npos) << run.output;
  ExpectTheWorldUnderItsHeader(temp.path() / "captures");
}

}  // namespace
}  // namespace pelko
