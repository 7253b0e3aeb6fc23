// Pictures the screen draws as shapes (radial fills, tiles, fills on turned items), labels
// under turned and scaled parents, and nested canvases that sort on their own, each checked
// on a capture: against a picture worked out pixel by pixel, with a tolerance for the
// smoothed edges.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/screen/capture_pixels.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/mask.h"
#include "platform/widgets/ui_raycaster.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::At;
using testing::FrameShot;
using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::RectOf;
using testing::Rgb;

constexpr float kPi = 3.14159265f;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// How many pixels of the square [x0, x0 + size) × [y0, y0 + size) (from the bottom-left)
// differ from `expected` by more than a little.
int Mismatches(const Texture& shot, int x0, int y0, int size,
               const std::function<Rgb(float u, float v)>& expected) {
  int wrong = 0;
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) {
      const float u = (static_cast<float>(x - x0) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(size);
      const Rgb want = expected(u, v);
      const Rgb got = At(shot, x, y);
      if (std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b) > 60) {
        ++wrong;
      }
    }
  }
  return wrong;
}

// Clockwise angle on screen from straight up, 0..360, of (u, v) about the centre.
float ClockFromTop(float u, float v) {
  float degrees = std::atan2(u - 0.5f, v - 0.5f) * 180 / kPi;
  return degrees < 0 ? degrees + 360 : degrees;
}

// A 64 × 64 texture in quarters: red, green on the top, blue, white below.
TexturePtr Quarters() {
  constexpr int kSize = 64;
  auto texture = std::make_shared<Texture>(kSize, kSize, PixelFormat::RGB24);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      std::uint8_t* p = &texture->pixels()[(static_cast<std::size_t>(y) * kSize + x) * 3];
      const bool right = x >= kSize / 2;
      const bool bottom = y >= kSize / 2;
      p[0] = !right && !bottom ? 255 : (right && bottom ? 255 : 0);
      p[1] = right ? 255 : 0;
      p[2] = bottom ? 255 : 0;
    }
  }
  return texture;
}

class ShapedDrawingTest : public ::testing::Test {
 protected:
  Engine engine;
  ScreenDisplay display{engine, 200, 400};
  GameObject& root = MakeCanvas();

  Image& Square(Rect area) {
    auto& image = *MakeImageRect("Ring", root, area).GetComponent<Image>();
    image.color = {1, 0, 0, 1};
    return image;
  }
};

struct RadialCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  std::function<bool(float u, float v)> inside;  // the part that must show
};

TEST_F(ShapedDrawingTest, RadialFillsShowTheSweptShareFromTheirOriginEitherWayRound) {
  const RadialCase cases[] = {
      // The countdown's ring: from the top, clockwise.
      {Image::FillMethod::Radial360, 2, true, 0.25f,
       [](float u, float v) { return ClockFromTop(u, v) < 90; }},
      {Image::FillMethod::Radial360, 2, true, 0.6f,
       [](float u, float v) { return ClockFromTop(u, v) < 216; }},
      {Image::FillMethod::Radial360, 2, false, 0.6f,
       [](float u, float v) { return ClockFromTop(u, v) > 144; }},
      {Image::FillMethod::Radial360, 0, true, 0.5f, [](float u, float) { return u < 0.5f; }},
      {Image::FillMethod::Radial360, 1, true, 1.0f, [](float, float) { return true; }},
      {Image::FillMethod::Radial360, 2, true, 0.0f, [](float, float) { return false; }},
      // A half turn about the bottom edge's middle, from the left; a quarter about a corner.
      {Image::FillMethod::Radial180, 0, true, 0.5f, [](float u, float) { return u < 0.5f; }},
      {Image::FillMethod::Radial90, 0, true, 0.5f, [](float u, float v) { return v > u; }},
      {Image::FillMethod::Radial90, 0, false, 0.5f, [](float u, float v) { return v < u; }},
  };
  Image& ring = Square({0, 0, 100, 100});
  ring.type = Image::Type::Filled;
  for (const RadialCase& c : cases) {
    ring.fillMethod = c.method;
    ring.fillOrigin = c.origin;
    ring.fillClockwise = c.clockwise;
    ring.fillAmount = c.amount;
    TexturePtr shot = FrameShot(engine, display);
    ASSERT_TRUE(shot);
    SCOPED_TRACE(::testing::Message()
                 << "method " << static_cast<int>(c.method) << " origin " << c.origin
                 << " clockwise " << c.clockwise << " amount " << c.amount);
    const int wrong = Mismatches(*shot, 0, 0, 100,
                                 [&c](float u, float v) { return c.inside(u, v) ? kRed : kBlack; });
    EXPECT_LE(wrong, 150);  // 1.5 %: the smoothed edges of the sweep
  }
}

TEST_F(ShapedDrawingTest, ARadialFillShowsItsSpritesOwnPixelsWhereItShows) {
  Image& ring = Square({0, 0, 100, 100});
  ring.color = {1, 1, 1, 1};
  ring.sprite = Sprite::Whole(Quarters());
  ring.type = Image::Type::Filled;
  ring.fillOrigin = 2;
  ring.fillAmount = 0.5f;  // the right half
  TexturePtr shot = FrameShot(engine, display);
  const int wrong = Mismatches(*shot, 0, 0, 100, [](float u, float v) {
    if (u < 0.5f) return kBlack;
    return v >= 0.5f ? Rgb{0, 255, 0} : Rgb{255, 255, 255};
  });
  EXPECT_LE(wrong, 150);
  EXPECT_EQ(At(*shot, 90, 90), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(*shot, 90, 10), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(*shot, 10, 90), kBlack);
}

TEST_F(ShapedDrawingTest, TiledImagesRepeatTheSpriteFromTheBottomLeftAndCutTheLastTiles) {
  // A 20 × 20 tile: red in its top-left quarter, white elsewhere.
  auto tile = std::make_shared<Texture>(20, 20, PixelFormat::RGB24);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      std::uint8_t* p = &tile->pixels()[(static_cast<std::size_t>(y) * 20 + x) * 3];
      const bool red = x < 10 && y < 10;
      p[0] = 255;
      p[1] = p[2] = red ? 0 : 255;
    }
  }
  Image& floor = Square({0, 0, 50, 50});
  floor.color = {1, 1, 1, 1};
  floor.sprite = Sprite::Whole(tile);
  floor.type = Image::Type::Tiled;
  TexturePtr shot = FrameShot(engine, display);
  const auto expected = [](float u, float v) {
    const int x = static_cast<int>(u * 50) % 20;
    const int yUp = static_cast<int>(v * 50) % 20;
    return x < 10 && yUp >= 10 ? kRed : Rgb{255, 255, 255};
  };
  // Tile edges may land half a pixel off where the picture's pixels are sampled.
  EXPECT_LE(Mismatches(*shot, 0, 0, 50, expected), 150);
  EXPECT_EQ(At(*shot, 45, 15), kRed);                 // the cut column shows the tile's left
  EXPECT_EQ(At(*shot, 5, 45), (Rgb{255, 255, 255}));  // the cut row shows the tile's bottom
  EXPECT_EQ(At(*shot, 60, 10), kBlack);               // nothing past the rectangle
}

TEST_F(ShapedDrawingTest, AFillOnATurnedParentTurnsWithIt) {
  GameObject& turned = MakeRect("Player", root, {50, 150, 100, 100});
  RectOf(turned).pivot = {0.5f, 0.5f};
  RectOf(turned).anchoredPosition = {100, 200};
  RectOf(turned).localRotation = Quat::Euler(0, 0, -90);  // a quarter clockwise
  auto& bar = *MakeImageRect("Bar", turned, {0, 0, 100, 100}).GetComponent<Image>();
  bar.color = {1, 0, 0, 1};
  bar.type = Image::Type::Filled;
  bar.fillMethod = Image::FillMethod::Horizontal;
  bar.fillAmount = 0.5f;
  TexturePtr shot = FrameShot(engine, display);
  // The left half, turned a quarter clockwise, is the top half.
  EXPECT_LE(
      Mismatches(*shot, 50, 150, 100, [](float, float v) { return v >= 0.5f ? kRed : kBlack; }),
      150);
}

// The dark pixels of a capture, as (x, y) from the top-left.
std::vector<std::pair<int, int>> DarkPixels(const Texture& shot) {
  std::vector<std::pair<int, int>> dark;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (At(shot, x, shot.height() - 1 - y).r < 100) dark.emplace_back(x, y);
    }
  }
  return dark;
}

struct LabelDrawingTest : ShapedDrawingTest {
  GameObject& back = MakeImageRect("Back", root, {0, 0, 200, 400});
  GameObject& holder = MakeRect("Holder", root, {20, 180, 160, 40});
  Label& label = MakeRect("Title", holder, {0, 0, 160, 40}).AddComponent<Label>();

  LabelDrawingTest() {
    back.GetComponent<Image>()->color = {1, 1, 1, 1};
    label.text = "Hola";
    label.fontSize = 30;
    label.color = {0, 0, 0, 1};
    label.alignment = TextAnchor::MiddleCenter;
  }
};

TEST_F(LabelDrawingTest, ALabelUnderATurnedParentIsDrawnTurnedAndReportedWhereItShows) {
  TexturePtr flat = FrameShot(engine, display);
  const auto before = DarkPixels(*flat);
  ASSERT_GT(before.size(), 100u);
  RectOf(holder).pivot = {0.5f, 0.5f};
  RectOf(holder).anchoredPosition = {100, 200};
  RectOf(holder).localRotation = Quat::Euler(0, 0, -90);
  TexturePtr turned = FrameShot(engine, display);
  // Each dark pixel of the flat text, turned a quarter clockwise about the centre (100, 200
  // from the top-left), lands on a dark pixel of the turned text, give or take a pixel.
  int found = 0;
  for (const auto& [x, y] : before) {
    const int tx = 100 - (y - 200);
    const int ty = 200 + (x - 100);
    bool dark = false;
    for (int dy = -1; dy <= 1 && !dark; ++dy) {
      for (int dx = -1; dx <= 1 && !dark; ++dx) {
        dark = At(*turned, tx + dx, turned->height() - 1 - (ty + dy)).r < 128;
      }
    }
    found += dark ? 1 : 0;
  }
  EXPECT_GE(found, static_cast<int>(before.size()) * 9 / 10);
  const auto after = DarkPixels(*turned);
  EXPECT_NEAR(static_cast<double>(after.size()), static_cast<double>(before.size()),
              before.size() * 0.25);
  const auto& texts = display.VisibleTextsNow();
  const auto shown = std::find_if(texts.begin(), texts.end(),
                                  [](const VisibleText& t) { return t.text == "Hola"; });
  ASSERT_NE(shown, texts.end());
  EXPECT_GT(shown->rect.height, shown->rect.width);  // standing on end
  EXPECT_EQ(shown->readable, std::vector<std::string>{"Hola"});
}

TEST_F(LabelDrawingTest, ALabelUnderAScaledParentIsDrawnScaled) {
  const auto width = [](const std::vector<std::pair<int, int>>& dark) {
    int low = 1 << 20, high = -1;
    for (const auto& [x, y] : dark) low = std::min(low, x), high = std::max(high, x);
    return high - low + 1;
  };
  const int flat = width(DarkPixels(*FrameShot(engine, display)));
  RectOf(holder).localScale = {1.5f, 1.5f, 1};
  const int scaled = width(DarkPixels(*FrameShot(engine, display)));
  EXPECT_NEAR(scaled, flat * 1.5, flat * 0.1);
}

TEST_F(ShapedDrawingTest, ANestedCanvasWithItsOwnSortingDrawsAndTakesHitsInItsOrder) {
  GameObject& middle = MakeCanvas("Middle", 5);
  auto& blue = *MakeImageRect("Blue", middle, {0, 0, 100, 100}).GetComponent<Image>();
  blue.color = {0, 0, 1, 1};
  GameObject& popup = MakeRect("Popup", root, {0, 0, 100, 100});
  auto& nested = popup.AddComponent<UiCanvas>();
  nested.overrideSorting = true;
  nested.sortingOrder = 10;
  GameObject& red = MakeImageRect("Red", popup, {0, 0, 100, 100});
  red.GetComponent<Image>()->color = {1, 0, 0, 1};
  TexturePtr shot = FrameShot(engine, display);
  EXPECT_EQ(At(*shot, 50, 50), kRed);  // 10 over 5, though its root canvas is at 0
  EXPECT_EQ(UiRaycaster::Raycast({50, 50}), &red);

  nested.sortingOrder = 1;
  shot = FrameShot(engine, display);
  EXPECT_EQ(At(*shot, 50, 50), (Rgb{0, 0, 255}));
  EXPECT_EQ(UiRaycaster::Raycast({50, 50}), &blue.gameObject());

  nested.overrideSorting = false;  // part of its root canvas again, drawn at 0
  shot = FrameShot(engine, display);
  EXPECT_EQ(At(*shot, 50, 50), (Rgb{0, 0, 255}));
}

TEST_F(ShapedDrawingTest, ANestedLayerIsStillClippedByTheMaskAboveIt) {
  GameObject& window = MakeImageRect("Window", root, {0, 0, 50, 50});
  window.AddComponent<RectMask2D>();
  window.GetComponent<Image>()->color = {0, 0, 0, 1};
  GameObject& popup = MakeRect("Popup", window, {0, 0, 100, 100});
  auto& nested = popup.AddComponent<UiCanvas>();
  nested.overrideSorting = true;
  nested.sortingOrder = 3;
  MakeImageRect("Red", popup, {0, 0, 100, 100}).GetComponent<Image>()->color = {1, 0, 0, 1};
  TexturePtr shot = FrameShot(engine, display);
  EXPECT_EQ(At(*shot, 25, 25), kRed);
  EXPECT_EQ(At(*shot, 75, 75), kBlack);
  EXPECT_EQ(UiRaycaster::Raycast({75, 75}), nullptr);
}

}  // namespace
}  // namespace pelko
