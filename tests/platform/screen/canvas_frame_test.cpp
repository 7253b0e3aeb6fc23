// Frames recorded and compared: an unchanged frame draws nothing, any change draws the
// frame again, and items under a later opaque item are left out without changing a pixel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/screen/canvas.h"

namespace pelko {
namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TexturePtr Solid(int width, int height, std::uint8_t red, std::uint8_t alpha = 255) {
  auto texture = std::make_shared<Texture>(width, height, PixelFormat::RGBA32);
  auto pixels = texture->pixels();
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = red;
    pixels[i + 3] = alpha;
  }
  return texture;
}

AlphaMask Block(int width, int height) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
}

// A small screen of every kind of item; `tweak` may change one of its inputs first.
struct Screen {
  TexturePtr picture = Solid(8, 8, 200);
  AlphaMask glyphs = Block(10, 6);
  Color panel{0.2f, 0.6f, 0.2f, 1};
  Rect clip{0, 0, 100, 100};
  float opacity = 1;
  std::uint64_t glyphsId = 7;

  void Draw(Canvas& canvas) {
    canvas.BeginFrame();
    canvas.Clear(kBlack);
    canvas.FillRect(Rect{10, 10, 40, 20}, panel);
    canvas.PushClip(clip);
    canvas.PushOpacity(opacity);
    canvas.DrawTexture(picture, Quad{.rect = {60, 10, 16, 16}});
    canvas.FillRoundedRect({10, 40, 40, 30}, 6, kBlue);
    canvas.DrawBorder({60, 40, 30, 30}, 3, kRed);
    canvas.DrawCachedMask(glyphs, glyphsId, 20, 80, kRed);
    canvas.PopOpacity();
    canvas.PopClip();
    canvas.FinishFrame();
  }
};

std::vector<std::uint8_t> Pixels(Canvas& canvas) {
  TexturePtr shot = canvas.Capture();
  return {shot->pixels().begin(), shot->pixels().end()};
}

TEST(CanvasFrames, AFrameLikeTheOneShownDrawsNothingAndKeepsItsPixels) {
  Canvas canvas(100, 100);
  Screen screen;
  screen.Draw(canvas);
  const auto first = Pixels(canvas);
  const std::uint64_t version = canvas.contentVersion();
  for (int i = 0; i < 3; ++i) screen.Draw(canvas);
  EXPECT_EQ(canvas.unchangedFrames(), 3u);
  EXPECT_EQ(canvas.contentVersion(), version);
  EXPECT_EQ(Pixels(canvas), first);
}

// Each change must draw the frame again, and the result must be what a fresh canvas draws.
TEST(CanvasFrames, AnyChangeOfAnItemOrOfTheStacksDrawsTheFrameAgain) {
  const std::vector<std::pair<std::string, std::function<void(Screen&)>>> changes = {
      {"colour", [](Screen& s) { s.panel.r = 0.9f; }},
      {"clip",
       [](Screen& s) {
         s.clip = {0, 0, 70, 100};
       }},
      {"opacity", [](Screen& s) { s.opacity = 0.5f; }},
      {"texture pixels",
       [](Screen& s) {
         s.picture->pixels()[0] = 10;
         s.picture->MarkChanged();
       }},
      {"another texture", [](Screen& s) { s.picture = Solid(8, 8, 90); }},
      {"another mask", [](Screen& s) { s.glyphsId = 8, s.glyphs = Block(4, 6); }},
  };
  for (const auto& [name, change] : changes) {
    Canvas canvas(100, 100);
    Screen screen;
    screen.Draw(canvas);
    change(screen);
    screen.Draw(canvas);
    EXPECT_EQ(canvas.unchangedFrames(), 0u) << name;
    Canvas fresh(100, 100);
    screen.Draw(fresh);
    EXPECT_EQ(Pixels(canvas), Pixels(fresh)) << name;
  }
}

// Drawing the canvas cannot compare (a mask it does not know to be kept, the pixels or the
// SDL renderer taken for writing) makes the next frame draw in full.
TEST(CanvasFrames, AfterDrawingItCannotCompareTheNextFrameIsDrawnInFull) {
  Canvas canvas(100, 100);
  Screen screen;
  screen.Draw(canvas);
  const auto drawn = Pixels(canvas);
  canvas.DrawMask(Block(50, 50), 0, 0, Color{1, 1, 1, 1});
  ASSERT_NE(Pixels(canvas), drawn);
  screen.Draw(canvas);
  EXPECT_EQ(canvas.unchangedFrames(), 0u);
  EXPECT_EQ(Pixels(canvas), drawn);
  screen.Draw(canvas);  // compared again from here on
  EXPECT_EQ(canvas.unchangedFrames(), 1u);
}

TEST(CanvasFrames, ItemsUnderALaterOpaqueItemAreLeftOutWithTheSamePixels) {
  struct Case {
    std::string name;
    std::function<void(Canvas&)> draw;
    std::uint64_t hidden;
  };
  const TexturePtr opaque = Solid(4, 4, 255);
  const TexturePtr seeThrough = Solid(4, 4, 255, 128);
  const std::vector<Case> cases = {
      {"a full panel hides the clear and what came before",
       [](Canvas& c) {
         c.Clear(kBlack);
         c.FillRect(Rect{10, 10, 20, 20}, kRed);
         c.FillRect(Rect{0, 0, 100, 100}, kBlue);
       },
       2},
      {"an opaque picture hides a panel under it",
       [&](Canvas& c) {
         c.Clear(kBlack);
         c.FillRect(Rect{20, 20, 10, 10}, kBlue);
         c.DrawTexture(opaque, Quad{.rect = {10, 10, 40, 40}});
       },
       1},
      {"translucent items hide nothing",
       [&](Canvas& c) {
         c.Clear(kBlack);
         c.FillRect(Rect{20, 20, 10, 10}, kBlue);
         c.FillRect(Rect{0, 0, 100, 100}, Color{1, 0, 0, 0.5f});
         c.DrawTexture(seeThrough, Quad{.rect = {10, 10, 40, 40}});
         c.PushOpacity(0.5f);
         c.FillRect(Rect{0, 0, 100, 100}, kRed);
         c.PopOpacity();
       },
       0},
      {"a cover cut by its clip hides only what lies inside the clip",
       [](Canvas& c) {
         c.Clear(kBlack);
         c.FillRect(Rect{10, 10, 10, 10}, kBlue);  // inside the clip below: hidden
         c.FillRect(Rect{60, 60, 10, 10}, kBlue);  // outside it: shows
         c.PushClip({0, 0, 50, 50});
         c.FillRect(Rect{0, 0, 100, 100}, kRed);
         c.PopClip();
       },
       1},
      {"a turned panel covers nothing",
       [](Canvas& c) {
         c.Clear(kBlack);
         c.FillRect(Rect{45, 45, 10, 10}, kBlue);
         c.FillRect(Quad{.rect = {20, 20, 60, 60}, .rotation = 30}, kRed);
       },
       0},
  };
  for (const Case& each : cases) {
    Canvas culled(100, 100);
    culled.BeginFrame();
    each.draw(culled);
    culled.FinishFrame();
    EXPECT_EQ(culled.hiddenItems(), each.hidden) << each.name;
    // Drawn item by item, as it is asked (reading the pixels first draws the frame at once).
    Canvas plain(100, 100);
    plain.BeginFrame();
    (void)plain.pixels();
    each.draw(plain);
    EXPECT_EQ(plain.hiddenItems(), 0u) << each.name;
    EXPECT_EQ(Pixels(culled), Pixels(plain)) << each.name;
  }
}

}  // namespace
}  // namespace pelko
