/*
 * Draws known shapes and pictures on small canvases and checks single pixels of the result. A test
 * begins a frame, draws, and reads colours back with CapturedAt, whose capture shows what has been
 * drawn so far, so drawing may go on after a read. Solid makes plain pictures, which some tests
 * then paint over by hand. Plain colours must match exactly; where tinting or blending rounds,
 * ExpectNear allows a few steps per channel. The texture coordinate and fitting helpers are
 * checked on rectangles alone, without a canvas.
 */
#include "platform/screen/canvas.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
// Declared next to Rgb so that GoogleTest finds it through the argument's namespace and failures
// print the colour's numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Reads the pixel through a capture, the way screenshots see it.
Rgb CapturedAt(Canvas& canvas, int x, int y) {
  auto shot = canvas.Capture();
  // Captures are RGB24, three bytes a pixel with no gap between rows, counted from the top-left.
  // The shot has to stay in scope while p is read, and x and y must lie on the canvas.
  const auto* p = &shot->pixels()[(static_cast<std::size_t>(y) * shot->width() + x) * 3];
  return {p[0], p[1], p[2]};
}

void ExpectNear(Rgb actual, Rgb expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where << " " << actual;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where << " " << actual;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where << " " << actual;
}

TexturePtr Solid(int width, int height, Rgb colour) {
  auto texture = std::make_shared<Texture>(width, height, PixelFormat::RGB24);
  auto pixels = texture->pixels();
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = static_cast<std::uint8_t>(colour.r);
    pixels[i + 1] = static_cast<std::uint8_t>(colour.g);
    pixels[i + 2] = static_cast<std::uint8_t>(colour.b);
  }
  return texture;
}

TEST(Canvas, FilledRectCoversExactlyItsPixelsInTopLeftCoordinates) {
  Canvas canvas(200, 100);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  // Columns 10 to 39 and rows 20 to 59: the edges at 40 and 60 are exclusive, so the reads below
  // pair outermost red pixels with black neighbours.
  canvas.FillRect(Rect{10, 20, 30, 40}, kRed);
  EXPECT_EQ(CapturedAt(canvas, 10, 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 39, 59), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 9, 20), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 40, 59), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 39, 60), (Rgb{0, 0, 0}));
  auto shot = canvas.Capture();
  EXPECT_EQ(shot->format(), PixelFormat::RGB24);
  EXPECT_EQ(shot->width(), 200);
  EXPECT_EQ(shot->height(), 100);
}

TEST(Canvas, BottomLeftRectanglesLandAtTheMatchingTopLeftRows) {
  Canvas canvas(100, 100);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  // The strip's top row is 100 - 0 - 10 = 90, so it fills rows 90 to 99.
  canvas.FillRect(FromBottomLeft({0, 0, 100, 10}, 100), kGreen);  // the bottom strip
  EXPECT_EQ(CapturedAt(canvas, 50, 95), (Rgb{0, 255, 0}));
  EXPECT_EQ(CapturedAt(canvas, 50, 5), (Rgb{0, 0, 0}));
}

TEST(Canvas, TintMultipliesTheTexturesColours) {
  Canvas canvas(64, 64);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.DrawTexture(Solid(4, 4, {200, 100, 50}), Quad{.rect = {10, 10, 20, 20}},
                     Color{0.5f, 1, 1, 1});
  ExpectNear(CapturedAt(canvas, 15, 15), {100, 100, 50}, 1, "inside");
  EXPECT_EQ(CapturedAt(canvas, 9, 15), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 30, 15), (Rgb{0, 0, 0}));
}

TEST(Canvas, NestedClipsIntersectAndPoppingRestoresTheOuterOne) {
  Canvas canvas(300, 300);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.PushClip({50, 50, 100, 100});
  canvas.PushClip({100, 0, 300, 300});  // only 100..150 of the outer clip survives
  canvas.FillRect(Rect{0, 0, 300, 300}, kRed);
  canvas.PopClip();
  // Back under the outer clip alone, the bar is cut to columns 50 to 149. Without the pop it would
  // start at column 100 and leave (60, 145) black.
  canvas.FillRect(Rect{0, 140, 300, 10}, kGreen);
  canvas.PopClip();
  EXPECT_EQ(CapturedAt(canvas, 99, 60), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 100, 60), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 149, 60), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 150, 60), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 120, 49), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 60, 145), (Rgb{0, 255, 0}));  // outer clip only
  EXPECT_EQ(CapturedAt(canvas, 40, 145), (Rgb{0, 0, 0}));
  canvas.FillRect(Rect{0, 290, 10, 10}, kWhite);  // no clip left
  EXPECT_EQ(CapturedAt(canvas, 5, 295), (Rgb{255, 255, 255}));
}

TEST(Canvas, GroupOpacitiesMultiplyIntoEveryItemDrawnBelowThem) {
  Canvas canvas(100, 100);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.PushOpacity(0.5f);
  canvas.FillRect(Rect{0, 0, 10, 10}, kWhite);
  canvas.PushOpacity(0.5f);
  canvas.FillRect(Rect{20, 0, 10, 10}, kWhite);
  canvas.DrawTexture(Solid(2, 2, {255, 255, 255}), Quad{.rect = {40, 0, 10, 10}});
  canvas.PopOpacity();
  canvas.PopOpacity();
  canvas.FillRect(Rect{60, 0, 10, 10}, Color{1, 1, 1, 0.5f});
  // Half of 255 is about 128, and two halves leave a quarter, about 64. One group, and a colour
  // that is itself half transparent, must come out alike.
  ExpectNear(CapturedAt(canvas, 5, 5), {128, 128, 128}, 2, "one group");
  ExpectNear(CapturedAt(canvas, 25, 5), {64, 64, 64}, 2, "two groups");
  ExpectNear(CapturedAt(canvas, 45, 5), {64, 64, 64}, 2, "texture in two groups");
  ExpectNear(CapturedAt(canvas, 65, 5), {128, 128, 128}, 2, "translucent colour");
}

TEST(Canvas, QuarterTurnsMoveTheTopLeftCornerWhereExpected) {
  // A picture whose top-left quarter is red, the rest green.
  auto picture = Solid(10, 10, {0, 255, 0});
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      auto* p = &picture->pixels()[static_cast<std::size_t>(y * 10 + x) * 3];
      p[0] = 255, p[1] = 0;
    }
  }
  struct Case {
    float rotation;
    Rgb atTopRight, atBottomLeft;
  };
  // A clockwise quarter turn carries the red corner from top left to top right, the other way to
  // bottom left. With no pivot given the quad turns in place, so the reads are the middles of the
  // same square's quarters.
  for (const Case& each : {Case{90, {255, 0, 0}, {0, 255, 0}},  // clockwise
                           Case{-90, {0, 255, 0}, {255, 0, 0}}}) {
    Canvas canvas(300, 300);
    canvas.BeginFrame();
    canvas.Clear(kBlack);
    canvas.DrawTexture(picture, Quad{.rect = {100, 100, 100, 100}, .rotation = each.rotation});
    EXPECT_EQ(CapturedAt(canvas, 175, 125), each.atTopRight) << each.rotation;
    EXPECT_EQ(CapturedAt(canvas, 125, 175), each.atBottomLeft) << each.rotation;
    EXPECT_EQ(CapturedAt(canvas, 125, 125), (Rgb{0, 255, 0})) << each.rotation;
  }
}

TEST(Canvas, QuadTurnedAboutItsCornerPivotSwingsAroundThatCorner) {
  Canvas canvas(300, 300);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  // 100 × 20 bar from (150,150); turned 90° clockwise about its top-left it hangs down.
  canvas.FillRect(Quad{.rect = {150, 150, 100, 20}, .rotation = 90, .pivot = {0, 0}}, kRed);
  // The bar now covers columns 130 to 149 and rows 150 to 249. The first read lies there; the
  // second was inside the bar before the turn and has to be empty.
  EXPECT_EQ(CapturedAt(canvas, 140, 200), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 200, 160), (Rgb{0, 0, 0}));
}

TEST(Canvas, FlipsMirrorThePicture) {
  auto picture = Solid(2, 1, {0, 255, 0});
  picture->pixels()[0] = 255, picture->pixels()[1] = 0;  // left pixel red
  Canvas canvas(100, 50);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.DrawTexture(picture, Quad{.rect = {0, 0, 100, 50}, .flip = Flip::Horizontal});
  EXPECT_EQ(CapturedAt(canvas, 90, 25), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 10, 25), (Rgb{0, 255, 0}));
}

TEST(Canvas, SpritesDrawTheirRectangleOfTheTexture) {
  auto sheet = Solid(20, 10, {0, 0, 255});
  for (int y = 0; y < 10; ++y) {
    for (int x = 10; x < 20; ++x) {
      auto* p = &sheet->pixels()[static_cast<std::size_t>(y * 20 + x) * 3];
      p[0] = 255, p[2] = 0;
    }
  }
  Sprite right;
  right.texture = sheet;
  right.rect = {10, 0, 10, 10};
  Canvas canvas(40, 40);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.DrawSprite(right, Quad{.rect = {0, 0, 40, 40}});
  // The reads sit near opposite corners: blue in the first would mean that the left half of the
  // sheet had leaked into the sprite.
  EXPECT_EQ(CapturedAt(canvas, 2, 2), (Rgb{255, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 37, 37), (Rgb{255, 0, 0}));
}

TEST(Canvas, TexturesUploadOnceUntilTheyChangeAndLeaveWhenFreed) {
  Canvas canvas(50, 50);
  auto picture = Solid(4, 4, {255, 0, 0});
  for (int frame = 0; frame < 3; ++frame) {
    canvas.BeginFrame();
    canvas.DrawTexture(picture, Quad{.rect = {0, 0, 10, 10}});
  }
  EXPECT_EQ(canvas.uploadCount(), 1u);
  picture->pixels()[0] = 0;
  // MarkChanged announces the write, and the next draw uploads the texture again without adding a
  // second cache entry, so the cached count stays 1.
  picture->MarkChanged();
  canvas.BeginFrame();
  canvas.DrawTexture(picture, Quad{.rect = {0, 0, 10, 10}});
  EXPECT_EQ(canvas.uploadCount(), 2u);
  EXPECT_EQ(canvas.cachedTextureCount(), 1u);
  // The test lets go of its only reference here. The canvas must not hold on to the entry of a
  // freed texture: it is gone after the next BeginFrame.
  picture.reset();
  canvas.BeginFrame();
  EXPECT_EQ(canvas.cachedTextureCount(), 0u);
}

TEST(Canvas, ChangedPixelsShowAfterMarkChanged) {
  Canvas canvas(20, 20);
  auto picture = Solid(1, 1, {255, 0, 0});
  canvas.BeginFrame();
  canvas.DrawTexture(picture, Quad{.rect = {0, 0, 20, 20}});
  picture->pixels()[0] = 0, picture->pixels()[2] = 255;
  picture->MarkChanged();
  canvas.BeginFrame();
  canvas.DrawTexture(picture, Quad{.rect = {0, 0, 20, 20}});
  EXPECT_EQ(CapturedAt(canvas, 10, 10), (Rgb{0, 0, 255}));
}

TEST(Canvas, PicturesWithAlphaBlendByTheirOwnAlphaAtAnySize) {
  auto picture = std::make_shared<Texture>(2, 1, PixelFormat::RGBA32);
  // The clear pixel still holds red, so if its alpha were ignored, red would show at (1, 0) and
  // (48, 10).
  const std::uint8_t pixels[] = {255, 255, 255, 128, 255, 0, 0, 0};  // half white, clear red
  std::copy(std::begin(pixels), std::end(pixels), picture->pixels().begin());
  Canvas canvas(100, 20);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.DrawTexture(picture, Quad{.rect = {0, 0, 2, 1}});     // as it is
  canvas.DrawTexture(picture, Quad{.rect = {10, 0, 40, 20}});  // scaled up
  ExpectNear(CapturedAt(canvas, 0, 0), {128, 128, 128}, 2, "unscaled, half alpha");
  EXPECT_EQ(CapturedAt(canvas, 1, 0), (Rgb{0, 0, 0}));
  ExpectNear(CapturedAt(canvas, 12, 10), {128, 128, 128}, 3, "scaled, half alpha");
  EXPECT_EQ(CapturedAt(canvas, 48, 10), (Rgb{0, 0, 0}));
}

TEST(Canvas, OnePictureDrawnAtSeveralSizesShowsRightAtEach) {
  auto picture = Solid(8, 8, {0, 0, 255});
  Canvas canvas(300, 100);
  // The second pass draws the same sizes again, so whatever the canvas kept from the first frame
  // must also give the right picture.
  for (int frame = 0; frame < 2; ++frame) {
    canvas.BeginFrame();
    canvas.Clear(kBlack);
    for (int i = 0; i < 10; ++i) {
      const float side = 10 + static_cast<float>(i) * 2;
      canvas.DrawTexture(picture, Quad{.rect = {static_cast<float>(i) * 30, 0, side, side}});
    }
    for (int i = 0; i < 10; ++i) {
      const int side = 10 + i * 2;
      EXPECT_EQ(CapturedAt(canvas, i * 30 + side - 1, side - 1), (Rgb{0, 0, 255})) << i;
      EXPECT_EQ(CapturedAt(canvas, i * 30 + 5, side), (Rgb{0, 0, 0})) << i;
    }
  }
  EXPECT_EQ(canvas.uploadCount(), 1u);
}

TEST(Canvas, SlicedSpritesKeepTheirMarginsAndStretchTheMiddle) {
  // 9 × 9: a red frame 3 pixels wide around a green middle.
  auto texture = Solid(9, 9, {255, 0, 0});
  for (int y = 3; y < 6; ++y) {
    for (int x = 3; x < 6; ++x) {
      auto* p = &texture->pixels()[static_cast<std::size_t>(y * 9 + x) * 3];
      p[0] = 0, p[1] = 255;
    }
  }
  auto sprite = Sprite::Whole(texture);
  // Scaled as a whole, from 9 to 90 columns, the frame would be 30 wide and column 3 red. Sliced,
  // the green middle runs over columns 3 to 86 and rows 3 to 56.
  sprite->border = {3, 3, 3, 3};
  Canvas canvas(100, 60);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  canvas.DrawSlicedSprite(*sprite, {0, 0, 90, 60});
  EXPECT_EQ(CapturedAt(canvas, 1, 30), (Rgb{255, 0, 0}));  // left margin, 3 wide
  EXPECT_EQ(CapturedAt(canvas, 3, 30), (Rgb{0, 255, 0}));  // middle starts at once
  EXPECT_EQ(CapturedAt(canvas, 45, 1), (Rgb{255, 0, 0}));  // top margin, stretched along
  EXPECT_EQ(CapturedAt(canvas, 45, 30), (Rgb{0, 255, 0}));
  EXPECT_EQ(CapturedAt(canvas, 87, 58), (Rgb{255, 0, 0}));  // bottom-right corner
}

TEST(Canvas, TextureCoordinatesFromTheBottomLeftBecomeTopLeftPixels) {
  const Texture texture(200, 100, PixelFormat::RGB24);
  EXPECT_EQ(SourceRectFromUv({0, 0, 1, 1}, texture), (Rect{0, 0, 200, 100}));
  // The lowest quarter of the height is rows 75 to 99 counted from the top: 100·(1 - 0 - 0.25) =
  // 75.
  EXPECT_EQ(SourceRectFromUv({0.5f, 0, 0.5f, 0.25f}, texture), (Rect{100, 75, 100, 25}));
  // Parts outside 0..1 are cut off: u from -1 to 2 becomes 0 to 1, and v from 0.5 to 2.5 becomes
  // 0.5 to 1, the top half of the picture.
  EXPECT_EQ(SourceRectFromUv({-1, 0.5f, 3, 2}, texture), (Rect{0, 0, 200, 50}));
}

TEST(Canvas, RoundedShapesLeaveTheirCornersAndKeepTheirSides) {
  Canvas canvas(200, 100);
  canvas.BeginFrame();
  canvas.Clear(kBlack);
  // The corner's circle is centred at (26, 26) with radius 16, and pixel (10, 10) lies about 22
  // away, so it stays black.
  canvas.FillRoundedRect({10, 10, 80, 60}, 16, kWhite);
  canvas.DrawBorder({110, 10, 80, 60}, 4, kRed, 12);
  EXPECT_EQ(CapturedAt(canvas, 10, 10), (Rgb{0, 0, 0}));  // cut corner
  EXPECT_EQ(CapturedAt(canvas, 89, 69), (Rgb{0, 0, 0}));
  EXPECT_EQ(CapturedAt(canvas, 50, 10), (Rgb{255, 255, 255}));  // straight edge
  EXPECT_EQ(CapturedAt(canvas, 10, 40), (Rgb{255, 255, 255}));
  EXPECT_EQ(CapturedAt(canvas, 50, 40), (Rgb{255, 255, 255}));
  EXPECT_EQ(CapturedAt(canvas, 150, 11), (Rgb{255, 0, 0}));  // border top
  EXPECT_EQ(CapturedAt(canvas, 111, 40), (Rgb{255, 0, 0}));  // border left
  EXPECT_EQ(CapturedAt(canvas, 150, 40), (Rgb{0, 0, 0}));    // hollow inside
  EXPECT_EQ(CapturedAt(canvas, 110, 10), (Rgb{0, 0, 0}));    // rounded away
}

TEST(Canvas, FittingKeepsTheAspectAndCentres) {
  // The smaller of the two scales wins: 200/50 = 4 across, 100/50 = 2 down, so the result is 100 ×
  // 100 with the 100 spare columns split evenly.
  EXPECT_EQ(FitPreservingAspect({0, 0, 200, 100}, 50, 50), (Rect{50, 0, 100, 100}));
  // Here the picture shrinks by half to 100 × 50, and half of the 350 spare rows puts it 175 below
  // the rectangle's top at 10.
  EXPECT_EQ(FitPreservingAspect({10, 10, 100, 400}, 200, 100), (Rect{10, 185, 100, 50}));
}

}  // namespace
}  // namespace pelko
