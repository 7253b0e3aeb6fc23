// The reader's look on captures: flat fills and label colours drawn through the dark palette
// under a theme scope (photos, sprites, unnamed colours and unscoped trees as written), labels
// laid out and drawn larger where the scope takes the text size, and the contrast of each
// text measured against the pixels behind it.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/screen/capture_pixels.h"
#include "platform/screen/text_contrast.h"
#include "platform/widgets/label.h"
#include "platform/widgets/theme.h"
#include "platform/widgets/widget_test_support.h"

namespace pelko {
namespace {

using testing::At;
using testing::FrameShot;
using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::Rgb;

constexpr Color kCard{1, 1, 1, 1};
constexpr Color kCardDark{0.2f, 0.2f, 0.2f, 1};
constexpr Color kInk{0, 0, 0, 1};
constexpr Color kInkDark{0.8f, 0.8f, 0.8f, 1};
// A written colour both looks replace (the light one mends it).
constexpr Color kOld{0.5f, 0.5f, 0.5f, 1};
constexpr Color kOldLight{0.4f, 0.4f, 0.4f, 1};
constexpr Color kOldDark{0.6f, 0.6f, 0.6f, 1};

Rgb RgbOf(Color c) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class ThemeDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Theme::Current().SetPalette({{Ink::Fill, kCard, kCard, kCardDark},
                                 {Ink::Text, kInk, kInk, kInkDark},
                                 {Ink::Fill, kOld, kOldLight, kOldDark}});
    scope.AddComponent<ThemeScope>();
  }
  void TearDown() override {
    Theme::Current().SetDark(false);
    Theme::Current().SetTextScale(1);
    Theme::Current().SetPalette({});
  }

  Image& Fill(GameObject& parent, Rect area, Color color) {
    auto& image = *MakeImageRect("Fill", parent, area).GetComponent<Image>();
    image.color = color;
    return image;
  }
  Label& Text(GameObject& parent, Rect area, std::string text, Color color) {
    auto& label = MakeRect("Text", parent, area).AddComponent<Label>();
    label.text = std::move(text);
    label.fontSize = 20;
    label.color = color;
    return label;
  }

  Engine engine;
  ScreenDisplay display{engine, 200, 400};
  GameObject& root = MakeCanvas();
  GameObject& scope = MakeRect("Scope", root, {0, 0, 200, 300});
  GameObject& outside = MakeRect("Outside", root, {0, 300, 200, 100});
};

TEST_F(ThemeDrawingTest, EachLookRedrawsNamedFlatColoursInScopeOnlyAndKeepsTheirAlpha) {
  Fill(scope, {0, 0, 50, 50}, kCard);
  Fill(scope, {50, 0, 50, 50}, {0.3f, 0.6f, 0.9f, 1});  // not in the palette
  auto photo = std::make_shared<Texture>(4, 4, PixelFormat::RGB24);
  std::fill(photo->pixels().begin(), photo->pixels().end(), std::uint8_t{255});
  auto& raw = MakeRect("Photo", scope, {100, 0, 50, 50}).AddComponent<RawImage>();
  raw.texture = photo;
  Fill(scope, {150, 0, 50, 50}, {1, 1, 1, 0.5f});  // half see-through over black
  Fill(outside, {0, 0, 50, 50}, kCard);
  Fill(scope, {0, 50, 50, 50}, kOld);
  Fill(scope, {50, 50, 50, 50}, kInk);  // a text's colour, written on a fill

  struct Expected {
    int x, y;
    Rgb light, dark;
  };
  const Expected cases[] = {
      {25, 25, RgbOf(kCard), RgbOf(kCardDark)},
      {75, 25, RgbOf({0.3f, 0.6f, 0.9f, 1}), RgbOf({0.3f, 0.6f, 0.9f, 1})},
      {125, 25, {255, 255, 255}, {255, 255, 255}},  // the photo
      {175, 25, {128, 128, 128}, {26, 26, 26}},     // alpha stays the scene's
      {25, 325, RgbOf(kCard), RgbOf(kCard)},        // no scope above
      {25, 75, RgbOf(kOldLight), RgbOf(kOldDark)},
      {75, 75, RgbOf(kInk), RgbOf(kInk)},
  };
  for (const bool dark : {false, true}) {
    Theme::Current().SetDark(dark);
    TexturePtr shot = FrameShot(engine, display);
    ASSERT_TRUE(shot);
    for (const Expected& c : cases) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " at " << c.x << "," << c.y);
      EXPECT_TRUE(Near(At(*shot, c.x, c.y), dark ? c.dark : c.light)) << At(*shot, c.x, c.y);
    }
  }
}

TEST_F(ThemeDrawingTest, TextScaleGrowsLabelsWhereTheScopeTakesIt) {
  Label& inScope = Text(scope, {0, 0, 200, 100}, "Hola", kInk);
  Label& unscoped = Text(outside, {0, 0, 200, 100}, "Hola", kInk);
  GameObject& fixed = MakeRect("Fixed", scope, {0, 100, 200, 100});
  fixed.AddComponent<ThemeScope>().textSize = false;
  Label& fixedSize = Text(fixed, {0, 0, 200, 100}, "Hola", kInk);

  const float before = inScope.preferredHeight();
  Theme::Current().SetTextScale(1.5f);
  EXPECT_NEAR(inScope.preferredHeight(), before * 1.5f, before * 0.15f);
  EXPECT_FLOAT_EQ(unscoped.preferredHeight(), before);
  EXPECT_FLOAT_EQ(fixedSize.preferredHeight(), before);

  // Drawn at the size it was laid out at: the visible text is as much taller.
  ASSERT_TRUE(FrameShot(engine, display));
  float drawn = 0, plain = 0;
  for (const VisibleText& shown : display.VisibleTextsNow()) {
    if (shown.object.Get() == &inScope.gameObject()) drawn = shown.rect.height;
    if (shown.object.Get() == &unscoped.gameObject()) plain = shown.rect.height;
  }
  ASSERT_GT(plain, 0);
  EXPECT_NEAR(drawn, plain * 1.5f, plain * 0.2f);
}

TEST(TextContrast, LuminanceAndRatioFollowTheWcagFormula) {
  EXPECT_DOUBLE_EQ(RelativeLuminance({0, 0, 0, 1}), 0);
  EXPECT_DOUBLE_EQ(RelativeLuminance({1, 1, 1, 1}), 1);
  EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
  EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 1e-9);
  // #777 on white, the classic just-failing grey.
  const float grey = 119.0f / 255;
  EXPECT_NEAR(ContrastRatio({grey, grey, grey, 1}, {1, 1, 1, 1}), 4.48, 0.01);
}

TEST_F(ThemeDrawingTest, ContrastIsMeasuredAgainstThePixelsBehindEachText) {
  Fill(scope, {0, 0, 200, 300}, kCard);
  Label& ink = Text(scope, {0, 0, 200, 60}, "Tinta negra", kInk);
  Label& faint =
      Text(scope, {0, 100, 200, 60}, "Gris medio", {0.55f, 0.55f, 0.55f, 1});  // faint on both
  Label& fading = Text(scope, {0, 200, 200, 60}, "Medio", {0, 0, 0, 0.3f});

  for (const bool dark : {false, true}) {
    Theme::Current().SetDark(dark);
    TexturePtr shot = FrameShot(engine, display);
    ASSERT_TRUE(shot);
    const std::vector<TextContrast> measured =
        MeasureTextContrast(*shot, display.VisibleTextsNow());
    ASSERT_EQ(measured.size(), 3u);
    const Color card = dark ? kCardDark : kCard;
    for (const TextContrast& each : measured) {
      SCOPED_TRACE(each.text + (dark ? " dark" : " light"));
      EXPECT_TRUE(Near(RgbOf(each.background), RgbOf(card))) << RgbOf(each.background);
    }
    const auto ratioOf = [&](const Label& label) {
      for (const TextContrast& each : measured)
        if (each.text == label.text) return each.ratio;
      return 0.0;
    };
    EXPECT_NEAR(ratioOf(ink), ContrastRatio(dark ? kInkDark : kInk, card), 0.05);
    EXPECT_LT(ratioOf(faint), kReadableContrast);
    // A see-through text counts as the colour it makes over what is behind it.
    const Color mixed = dark ? Color{0.38f, 0.38f, 0.38f, 1} : Color{0.7f, 0.7f, 0.7f, 1};
    EXPECT_NEAR(ratioOf(fading), ContrastRatio(mixed, card), 0.1);
  }
}

}  // namespace
}  // namespace pelko
