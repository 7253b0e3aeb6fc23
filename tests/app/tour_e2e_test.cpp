// The built pelko playing tours: headless through the widget tour, a failing tour, and the
// window build under a virtual X display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "pelko_program.h"
#include "platform/media/texture_io.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::PelkoRun;
using testing::RunPelko;
using testing::TempFolder;

const fs::path kSource = PELKO_SOURCE_DIR;

// Plain mean of the first three bytes, from 0 to 255, with any alpha ignored: 200, 210, 220 gives
// 630 / 3 = 210. The bytes are promoted to int before the addition, so the sum cannot wrap. The
// pointer must have three readable bytes behind it.
int Light(const std::uint8_t* p) {
  return (p[0] + p[1] + p[2]) / 3;
}

TEST(WidgetTour, PlaysHeadlessAndWritesRealPictures) {
  TempFolder temp;
  const fs::path out = temp.path() / "captures";
  const PelkoRun run =
      RunPelko({"--headless", "--scene", (kSource / "scenes/widget_tour.json").string(), "--tour",
                (kSource / "tours/widget_tour.tour").string(), "--out", out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : {"01_start.png", "02_typed.png", "03_dropdown.png", "04_end.png"}) {
    EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
  }
  auto shot = LoadTexture(out / "01_start.png");
  ASSERT_TRUE(shot) << shot.error();
  // The first star opens the result, the second the pointer inside it. The reference is good only
  // while shot is alive.
  const Texture& picture = **shot;
  ASSERT_EQ(picture.width(), 1080);
  ASSERT_EQ(picture.height(), 1920);
  const int channels = BytesPerPixel(picture.format());
  std::set<std::uint32_t> colours;
  // Looks at every 97th pixel, about 21,000 of the 2,073,600. The step is a multiple of the pixel
  // size, so each sample starts on a red byte and never straddles two pixels. As 97 does not
  // divide the width of 1080, the samples drift across the columns from row to row.
  for (std::size_t i = 0; i < picture.pixels().size();
       i += 97 * static_cast<std::size_t>(channels)) {
    const std::uint8_t* p = &picture.pixels()[i];
    colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
  }
  // A blank frame would give a single colour, so a handful of different ones shows that something
  // was drawn.
  EXPECT_GT(colours.size(), 8u);
  // The header: a light panel with dark letters on it.
  int dark = 0, light = 0;
  // The strip holds 220 x 1080 = 237,600 pixels. The literal width is valid only because the size
  // was asserted above. Light must fill over 42% of the strip and dark nearly 1%.
  for (int y = 0; y < 220; ++y) {
    for (int x = 0; x < 1080; ++x) {
      const int l = Light(&picture.pixels()[(static_cast<std::size_t>(y) * 1080 + x) * channels]);
      // Values from 80 to 200 count as neither, which keeps the blended edges of letters out of
      // both totals.
      dark += l < 80 ? 1 : 0;
      light += l > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 2000);
  EXPECT_GT(light, 100000);
}

TEST(WidgetTour, FailingStepEndsTheRunNamingTheStepAndTheScreen) {
  TempFolder temp;
  const fs::path tour = temp.path() / "bad.tour";
  std::ofstream(tour) << "# goes wrong on line 3\nclick text \"Saludar\"\nexpect text \"Adiós\"\n"
                      << "capture \"never.png\"\n";
  const PelkoRun run =
      RunPelko({"--headless", "--scene", (kSource / "scenes/widget_tour.json").string(), "--tour",
                tour.string(), "--out", temp.path().string()});
  const std::string& log = run.output;
  EXPECT_EQ(run.exitCode, 1) << log;
  EXPECT_NE(log.find("bad.tour:3"), std::string::npos) << log;
  EXPECT_NE(log.find("expect text \"Adiós\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"¡Hola, amigo! Bienvenido\""), std::string::npos) << log;  // on screen
  EXPECT_FALSE(fs::exists(temp.path() / "never.png"));
}

// A tour's contrast check reads the drawn frame: a faint text fails with its ratio, a text
// that stands out passes, and neither a text a dialog's backdrop covers nor the caption of a
// switched-off control is judged.
TEST(WidgetTour, ContrastStepNamesTheFaintTextsAndLeavesCoveredOnesOut) {
  TempFolder temp;
  // Builds one label object as JSON. The colour is a ready-made JSON array and goes in unquoted,
  // while name and words go between quotes without escaping, so they must hold no quotes or
  // backslashes. With anchors and pivot at zero, y places the label's lower edge relative to its
  // parent.
  const auto text = [](const char* name, const char* words, const char* colour, int y) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1000, 100],
            "anchoredPosition": [40, )" +
           std::to_string(y) + R"(]}}, {"type": "Label", "fields": {"text": ")" + words +
           R"(", "fontSize": 60, "color": )" + colour + R"(, "raycastTarget": false}}]})";
  };
  const fs::path scene = temp.path() / "contrast.json";
  // Order matters, as later objects are drawn over earlier ones: Backdrop follows Under to cover
  // it, and Over is its child to lie on top. On a canvas 1920 high the backdrop ends at y 960,
  // covering Under at 400 and leaving Faint at 1400 and Ink at 1600 clear. The caption in Off,
  // grey 0.8 on white, is only about 1.6:1 and would fail if it were judged.
  std::ofstream(scene) << R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform"}, {"type": "UiCanvas"}], "children": [
      {"name": "Page", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]},
      )" + text("Ink", "Tinta negra", "[0, 0, 0, 1]", 1600) +
                              ",\n" + text("Faint", "Gris claro", "[0.7, 0.7, 0.7, 1]", 1400) +
                              ",\n" + text("Under", "Debajo", "[0, 0, 0, 1]", 400) + R"(,
      {"name": "Backdrop", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}}, {"type": "Image", "fields": {"color": [0, 0, 0, 0.7]}}],
       "children": [)" + text("Over", "Encima", "[1, 1, 1, 1]", 700) +
                              R"(]},
      {"name": "Off", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1080, 120],
        "anchoredPosition": [0, 1100]}}, {"type": "Image", "fields": {"color": [1, 1, 1, 1]}},
        {"type": "Button", "fields": {"interactable": false}}],
       "children": [)" + text("Caption", "Apagado", "[0.8, 0.8, 0.8, 1]", 0) +
                              R"(]}]}]})";
  const fs::path tour = temp.path() / "contrast.tour";
  std::ofstream(tour) << "expect contrast 4.5\n";
  const PelkoRun run = RunPelko({"--headless", "--scene", scene.string(), "--tour", tour.string(),
                                 "--out", temp.path().string()});
  const std::string& log = run.output;
  EXPECT_EQ(run.exitCode, 1) << log;
  // The log goes on to list the texts on screen, which would include the ones that passed, so only
  // the part before that list is searched. Without the marker, find returns npos and substr keeps
  // the whole log.
  const std::string failure = log.substr(0, log.find("on screen:"));
  EXPECT_NE(failure.find("\"Gris claro\" 2."), std::string::npos) << log;  // about 2.2:1
  EXPECT_EQ(failure.find("Tinta negra"), std::string::npos) << log;
  EXPECT_EQ(failure.find("Debajo"), std::string::npos) << log;
  EXPECT_EQ(failure.find("Encima"), std::string::npos) << log;
  EXPECT_EQ(failure.find("Apagado"), std::string::npos) << log;  // a switched-off control
}

TEST(WindowHost, TourDrivesTheWindowUnderXvfbAndClosesCleanly) {
  // With -displayfd 1 the server picks a free display itself and writes its number to standard
  // output, so parallel runs do not collide. Being declared first, it outlives the program that
  // draws on it.
  ChildProcess xvfb(
      {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  std::optional<std::string> display;
  if (xvfb.started()) display = xvfb.ReadLine(std::chrono::seconds(15));
  // A machine without a working Xvfb skips the test instead of failing it. The empty optional is
  // checked first, because reading through it would be undefined.
  if (!display || display->empty()) GTEST_SKIP() << "Xvfb could not start here";
  TempFolder temp;
  const fs::path tour = temp.path() / "window.tour";
  // The click on Canvas/Name comes before the typing so that the field has the focus. The last
  // step closes the window, since this run has no --headless, and the exit code below is that of
  // an ordinary close.
  std::ofstream(tour) << "click text \"Saludar\"\nexpect text \"¡Hola, amigo!\"\n"
                      << "click \"Canvas/Name\"\ntype \"hola\"\nexpect text \"hola\"\n"
                      << "key Escape\ncapture \"window.png\"\nclose\n";
  // The X11 and D-Bus libraries SDL loads keep a few allocations past exit; a sanitizer
  // build must not count those as the app's (the headless runs still check ours).
  const PelkoRun run = RunPelko({"--scene", (kSource / "scenes/widget_tour.json").string(),
                                 "--tour", tour.string(), "--out", temp.path().string()},
                                {"DISPLAY=:" + *display, "SDL_VIDEODRIVER=x11",
                                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(temp.path() / "window.png"));
}

}  // namespace
}  // namespace pelko
