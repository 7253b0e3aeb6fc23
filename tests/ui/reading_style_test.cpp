/*
 * Checks the reading settings, text size and dark look, from saving and loading to their effect on
 * the theme and the toggles that control them. Settings go through preferences kept in a temporary
 * folder, and their effect is read from the single global theme. Tests therefore compare two
 * things: what was stored and what the theme now shows. One test instead measures the contrast of
 * the colours that the palette produces.
 */
#include "ui/reading_style.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/screen/text_contrast.h"
#include "platform/store/preferences.h"
#include "platform/widgets/toggle.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

using testing::TempFolder;

// Each test gets its own preferences folder, so no saved value carries over. The theme is global
// and outlives the fixture, so its look, scale and palette are put back by hand.
struct ReadingStyleTest : ::testing::Test {
  void SetUp() override { Preferences::UseSharedFolder(temp.path()); }
  void TearDown() override {
    Theme::Current().SetDark(false);
    Theme::Current().SetTextScale(1);
    Theme::Current().SetPalette({});
  }
  TempFolder temp;
};

TEST_F(ReadingStyleTest, SettingsAreSavedAndComeBackOnTheNextStart) {
  ReadingStyle::SetTextSize(Preferences::Shared(), TextSizeStep::Largest);
  ReadingStyle::SetDarkTheme(Preferences::Shared(), true);
  EXPECT_FLOAT_EQ(Theme::Current().textScale(), ReadingStyle::ScaleOf(TextSizeStep::Largest));
  EXPECT_TRUE(Theme::Current().dark());
  EXPECT_FALSE(Theme::Current().palette().empty());

  // The theme is reset directly, bypassing ReadingStyle, so the stored values stay as they were
  // and only Load can bring them back.
  Theme::Current().SetDark(false);
  Theme::Current().SetTextScale(1);
  ReadingStyle::Load(Preferences(temp.path()));  // as read back from the file
  EXPECT_EQ(ReadingStyle::textSize(), TextSizeStep::Largest);
  EXPECT_FLOAT_EQ(Theme::Current().textScale(), ReadingStyle::ScaleOf(TextSizeStep::Largest));
  EXPECT_TRUE(ReadingStyle::darkTheme());
}

TEST_F(ReadingStyleTest, SavedValuesOutOfRangeReadAsTheDefaults) {
  struct Case {
    int size, dark;
  };
  // The sizes lie outside the range on both sides. The dark values 2 and -1 are neither 0 nor 1
  // and must read as false, while the 0 in the last case is an ordinary false, so that case is
  // about the size alone.
  for (const Case c : {Case{3, 2}, Case{-1, -1}, Case{99, 0}}) {
    Preferences prefs(temp.path());
    // Both keys are written on each pass, so no case depends on what the one before it left in the
    // folder.
    prefs.SetInt(ReadingStyle::kTextSizeKey, c.size);
    prefs.SetInt(ReadingStyle::kDarkThemeKey, c.dark);
    ReadingStyle::Load(prefs);
    EXPECT_EQ(ReadingStyle::textSize(), TextSizeStep::Normal) << c.size;
    EXPECT_FLOAT_EQ(Theme::Current().textScale(), 1) << c.size;
    EXPECT_FALSE(ReadingStyle::darkTheme()) << c.dark;
  }
  Preferences text(temp.path());
  text.SetString(ReadingStyle::kTextSizeKey, "grande");  // another type reads as missing
  ReadingStyle::Load(text);
  EXPECT_EQ(ReadingStyle::textSize(), TextSizeStep::Normal);
}

TEST_F(ReadingStyleTest, StepsGrowTheTextInOrder) {
  // Normal must be exactly 1, so that the default setting leaves sizes unchanged; the larger steps
  // only have to be in rising order.
  EXPECT_FLOAT_EQ(ReadingStyle::ScaleOf(TextSizeStep::Normal), 1);
  EXPECT_GT(ReadingStyle::ScaleOf(TextSizeStep::Large), 1);
  EXPECT_GT(ReadingStyle::ScaleOf(TextSizeStep::Largest),
            ReadingStyle::ScaleOf(TextSizeStep::Large));
}

// The texts and the fills the screens put them on, as the scenes write both.
TEST_F(ReadingStyleTest, EveryTextOnItsFillsReachesFourAndAHalfToOneInBothLooks) {
  // These are the colours before the theme maps them. When a scene changes one, the same change is
  // needed here, or the test goes on checking the old pair. kWhite and kCard hold the same value
  // but play different parts, text and fill, and the theme is told which.
  constexpr Color kBody{0.10f, 0.10f, 0.15f, 1}, kAccent{0.13f, 0.35f, 0.75f, 1};
  constexpr Color kMuted{0.42f, 0.45f, 0.52f, 1}, kMuted2{0.45f, 0.47f, 0.52f, 1};
  constexpr Color kWhite{1, 1, 1, 1};
  constexpr Color kPage{0.95f, 0.96f, 0.98f, 1}, kCard{1, 1, 1, 1}, kStrip{0.98f, 0.98f, 0.99f, 1};
  constexpr Color kRow{0.88f, 0.90f, 0.95f, 1}, kQuietKey{0.80f, 0.82f, 0.86f, 1};
  constexpr Color kPortrait{0.80f, 0.86f, 0.96f, 1};
  constexpr Color kQuiet{0.55f, 0.58f, 0.65f, 1}, kGreen{0.20f, 0.60f, 0.35f, 1};
  constexpr Color kRed{0.75f, 0.20f, 0.20f, 1}, kBanner{0.20f, 0.22f, 0.27f, 1};
  constexpr Color kGateClose{0.45f, 0.45f, 0.50f, 1};
  constexpr Color kHint{0.35f, 0.35f, 0.40f, 1}, kQuestGreen{0.18f, 0.60f, 0.35f, 1};
  constexpr Color kAmber{0.85f, 0.55f, 0.05f, 1}, kArRed{0.85f, 0.25f, 0.30f, 1};
  constexpr Color kRose{0.85f, 0.30f, 0.45f, 1}, kEmptyAlbum{0.85f, 0.87f, 0.90f, 1};
  constexpr Color kGoogle{0.86f, 0.27f, 0.22f, 1};
  struct Pair {
    Color text, fill;
    // Names the place in the app, so a failure points to the screen element and not just to two
    // colours.
    const char* where;
  };
  const Pair pairs[] = {
      {kBody, kPage, "body on the page"},
      {kBody, kCard, "body on cards and rows"},
      {kBody, kStrip, "author names"},
      {kBody, kRow, "setting rows, gate keys"},
      {kBody, kQuietKey, "Cancelar"},
      {kAccent, kPage, "Tu cuenta"},
      {kAccent, kCard, "authors in rows"},
      {kAccent, kPortrait, "initials"},
      {kMuted, kPage, "feed notices"},
      {kMuted, kCard, "dates, excerpts"},
      {kMuted2, kCard, "hints in fields"},
      {kMuted2, kPage, "hints on the page"},
      {kWhite, kAccent, "blue buttons, header"},
      {kWhite, kQuiet, "Volver, Cerrar"},
      {kWhite, kGreen, "Enviar"},
      {kWhite, kRed, "Cerrar sesión"},
      {kWhite, kBanner, "offline banner"},
      {kWhite, kGateClose, "the gate's Cerrar"},
      {kHint, kPage, "the album's hint"},
      {kHint, kEmptyAlbum, "the empty album"},
      {kWhite, kGoogle, "Continuar con Google"},
      {kWhite, kQuestGreen, "Quiz"},
      {kWhite, kAmber, "Récords, Reclamar premio"},
      {kWhite, kArRed, "Realidad aumentada"},
      {kWhite, kRose, "Me gusta: valorar la app"},
  };
  Theme& theme = Theme::Current();
  // Load is not called in this test, so the palette has to be set before colours are asked for.
  theme.SetPalette(ReadingStyle::Palette());
  // The 25 pairs are checked in both looks, 50 checks in all. A new colour therefore has to be
  // readable in the light and the dark look alike.
  for (const bool dark : {false, true}) {
    theme.SetDark(dark);
    for (const Pair& p : pairs) {
      // The ratio is taken between the mapped colours, since those are what the reader sees.
      const Color text = theme.Shown(p.text, Ink::Text);
      const Color fill = theme.Shown(p.fill, Ink::Fill);
      EXPECT_GE(ContrastRatio(text, fill), kReadableContrast)
          << p.where << (dark ? " (dark)" : " (light)");
    }
  }
}

TEST_F(ReadingStyleTest, SettingTogglesShowAndSetTheSettings) {
  Engine engine;
  GameObject& row = GameObject::Create("Sizes");
  auto& group = row.AddComponent<ToggleGroup>();
  struct Control {
    Toggle* toggle;
    ReadingSettingToggle* setting;
  };
  const auto make = [&](const char* name, ReadingSetting setting, TextSizeStep step) {
    GameObject& object = GameObject::Create(name, &row);
    auto& toggle = object.AddComponent<Toggle>();
    auto& control = object.AddComponent<ReadingSettingToggle>();
    control.setting = setting;
    control.step = step;
    // The listener refers to the component itself, which belongs to its object and so is still
    // there after this lambda returns.
    toggle.onValueChanged.AddListener([&control](bool) { control.Changed(); });
    return Control{&toggle, &control};
  };
  const Control normal = make("Normal", ReadingSetting::TextSize, TextSizeStep::Normal);
  const Control largest = make("MuyGrande", ReadingSetting::TextSize, TextSizeStep::Largest);
  const Control dark = make("TemaOscuro", ReadingSetting::DarkTheme, TextSizeStep::Normal);
  // Only the two size toggles exclude each other. The dark toggle stays out of the group, so it
  // can be on together with either size.
  normal.toggle->SetGroup(&group);
  largest.toggle->SetGroup(&group);

  // Saved before the first frame, because the toggles read the settings in Start. Both values
  // differ from the defaults, so toggles that ignored them would fail the checks.
  ReadingStyle::SetTextSize(Preferences::Shared(), TextSizeStep::Largest);
  ReadingStyle::SetDarkTheme(Preferences::Shared(), true);
  engine.Step(Engine::kDefaultStep);  // Start shows what is saved
  EXPECT_FALSE(normal.toggle->isOn);
  EXPECT_TRUE(largest.toggle->isOn);
  EXPECT_TRUE(dark.toggle->isOn);

  // Both size toggles change here. If the one going off also saved its step, the stored size would
  // depend on which was notified last.
  normal.toggle->SetIsOn(true);  // the group turns the largest off, which changes nothing
  dark.toggle->SetIsOn(false);
  EXPECT_FALSE(largest.toggle->isOn);
  EXPECT_EQ(ReadingStyle::textSize(), TextSizeStep::Normal);
  EXPECT_FLOAT_EQ(Theme::Current().textScale(), 1);
  EXPECT_FALSE(Theme::Current().dark());
  // A new Preferences object shows that the values reached the folder. The fallback of -1 tells a
  // stored 0 from a missing key.
  const Preferences saved(temp.path());
  EXPECT_EQ(saved.GetInt(ReadingStyle::kTextSizeKey, -1), 0);
  EXPECT_EQ(saved.GetInt(ReadingStyle::kDarkThemeKey, -1), 0);
}

}  // namespace
}  // namespace pelko
