/*
 * Keeps the reading settings in step between the preferences, the Theme and the `current`
 * variable. Load reads the saved numbers and the two setters save new ones; all three end in
 * Apply, which hands both settings to the Theme together. The settings toggles sit on top: they
 * read the present values through textSize and darkTheme, and write through the setters with the
 * shared preferences.
 */
#include "ui/reading_style.h"

#include "platform/engine/game_object.h"
#include "platform/store/preferences.h"
#include "platform/widgets/toggle.h"

namespace pelko {

namespace ReadingStyle {

namespace {

// Indexed by the value of TextSizeStep, so order and length must match the enum: Largest is 2 and
// gives 1.4.
constexpr float kScales[] = {1.0f, 1.2f, 1.4f};

// The result later indexes kScales, so a saved number is checked before the cast: 2 becomes
// Largest, while 3 or -1 becomes Normal.
TextSizeStep StepOf(int saved) {
  return saved >= 0 && saved <= 2 ? static_cast<TextSizeStep>(saved) : TextSizeStep::Normal;
}

// Holds the step itself, since the Theme is handed just its scale; SetDarkTheme needs it to
// reapply the size unchanged.
TextSizeStep current = TextSizeStep::Normal;  // frame-loop thread only

void Apply(TextSizeStep step, bool dark) {
  Theme& theme = Theme::Current();
  // The palette goes in only while the Theme has none, so later changes of size or look do not set
  // it again.
  if (theme.palette().empty()) theme.SetPalette(Palette());
  current = step;
  theme.SetTextScale(ScaleOf(step));
  theme.SetDark(dark);
}

}  // namespace

float ScaleOf(TextSizeStep step) {
  return kScales[static_cast<int>(step)];
}

// Each colour the scenes write, as the light and the dark look draw it. Every text reaches
// at least 4.5:1 against the fills it sits on in both (the palette test and the reading
// tour check it); the light look darkens the few written colours that did not.
const std::vector<Swatch>& Palette() {
  constexpr Color kBody{0.10f, 0.10f, 0.15f, 1}, kAccent{0.13f, 0.35f, 0.75f, 1};
  constexpr Color kMuted{0.36f, 0.39f, 0.45f, 1}, kMutedDark{0.70f, 0.73f, 0.80f, 1};
  constexpr Color kQuiet{0.36f, 0.39f, 0.45f, 1};  // buttons with white captions
  constexpr Color kGreen{0.13f, 0.48f, 0.26f, 1};
  constexpr Color kAmber{0.62f, 0.37f, 0.00f, 1};  // quest and quiz buttons
  constexpr Color kRed{0.80f, 0.22f, 0.27f, 1};    // the AR entry
  constexpr Color kRose{0.78f, 0.24f, 0.38f, 1};   // "like" buttons
  constexpr Color kBrick{0.78f, 0.22f, 0.17f,
                         1};  // "Continuar con Google"  // "send" buttons, white captions
  // Each row gives the kind of ink, the colour as the scenes write it, then its light and its dark
  // look. Where the second and third entries are equal, the light look leaves the written colour
  // as it is.
  static const std::vector<Swatch> palette = {
      // Texts.
      {Ink::Text, kBody, kBody, {0.91f, 0.92f, 0.95f, 1}},
      {Ink::Text, kAccent, kAccent, {0.56f, 0.73f, 1.00f, 1}},  // accents, links
      {Ink::Text, {0.42f, 0.45f, 0.52f, 1}, kMuted, kMutedDark},
      {Ink::Text, {0.45f, 0.47f, 0.52f, 1}, kMuted, kMutedDark},
      {Ink::Text, {0.35f, 0.35f, 0.40f, 1}, {0.35f, 0.35f, 0.40f, 1}, kMutedDark},
      // Fills.
      {Ink::Fill, {0.95f, 0.96f, 0.98f, 1}, {0.95f, 0.96f, 0.98f, 1}, {0.07f, 0.08f, 0.10f, 1}},
      {Ink::Fill, {1, 1, 1, 1}, {1, 1, 1, 1}, {0.13f, 0.14f, 0.17f, 1}},  // cards, bars, rows
      {Ink::Fill, {0.98f, 0.98f, 0.99f, 1}, {0.98f, 0.98f, 0.99f, 1}, {0.10f, 0.11f, 0.13f, 1}},
      {Ink::Fill, {0.90f, 0.91f, 0.94f, 1}, {0.90f, 0.91f, 0.94f, 1}, {0.10f, 0.11f, 0.13f, 1}},
      {Ink::Fill, {0.88f, 0.90f, 0.95f, 1}, {0.88f, 0.90f, 0.95f, 1}, {0.21f, 0.23f, 0.28f, 1}},
      {Ink::Fill, {0.85f, 0.87f, 0.92f, 1}, {0.85f, 0.87f, 0.92f, 1}, {0.22f, 0.24f, 0.29f, 1}},
      {Ink::Fill, {0.85f, 0.87f, 0.90f, 1}, {0.85f, 0.87f, 0.90f, 1}, {0.22f, 0.24f, 0.29f, 1}},
      {Ink::Fill, {0.80f, 0.86f, 0.96f, 1}, {0.80f, 0.86f, 0.96f, 1}, {0.20f, 0.27f, 0.40f, 1}},
      {Ink::Fill, {0.80f, 0.82f, 0.86f, 1}, {0.80f, 0.82f, 0.86f, 1}, {0.28f, 0.30f, 0.35f, 1}},
      {Ink::Fill, {0.42f, 0.45f, 0.52f, 1}, {0.42f, 0.45f, 0.52f, 1}, {0.55f, 0.58f, 0.65f, 1}},
      {Ink::Fill, {0.55f, 0.58f, 0.65f, 1}, kQuiet, kQuiet},
      {Ink::Fill, {0.20f, 0.60f, 0.35f, 1}, kGreen, kGreen},
      {Ink::Fill, {0.18f, 0.60f, 0.35f, 1}, kGreen, kGreen},
      {Ink::Fill, {0.85f, 0.55f, 0.05f, 1}, kAmber, kAmber},
      {Ink::Fill, {0.85f, 0.25f, 0.30f, 1}, kRed, kRed},
      {Ink::Fill, {0.85f, 0.30f, 0.45f, 1}, kRose, kRose},
      {Ink::Fill, {0.86f, 0.27f, 0.22f, 1}, kBrick, kBrick},
  };
  return palette;
}

void Load(const Preferences& preferences) {
  // A missing key reads as 0, which means normal size and light; only an exact 1 turns the dark
  // look on.
  Apply(StepOf(preferences.GetInt(kTextSizeKey, 0)), preferences.GetInt(kDarkThemeKey, 0) == 1);
}

void SetTextSize(Preferences& preferences, TextSizeStep step) {
  preferences.SetInt(kTextSizeKey, static_cast<int>(step));
  // Apply sets both settings at once, so each setter passes along the present value of the one it
  // does not change.
  Apply(step, Theme::Current().dark());
}

void SetDarkTheme(Preferences& preferences, bool dark) {
  preferences.SetInt(kDarkThemeKey, dark ? 1 : 0);
  Apply(current, dark);
}

TextSizeStep textSize() {
  return current;
}
bool darkTheme() {
  return Theme::Current().dark();
}

}  // namespace ReadingStyle

void ReadingSettingToggle::Start() {
  // A toggle assigned in the scene wins; the lookup only fills an empty reference.
  if (!thisToggle) thisToggle = gameObject().GetComponent<Toggle>();
  ShowCurrent();
}

void ReadingSettingToggle::ShowCurrent() {
  Toggle* toggle = thisToggle.Get();
  if (!toggle) return;
  // Set silently, so showing a value does not come back through Changed and save it again. A
  // text-size toggle is on only when its own step is the current one.
  toggle->SetIsOnWithoutNotify(setting == ReadingSetting::DarkTheme
                                   ? ReadingStyle::darkTheme()
                                   : ReadingStyle::textSize() == step);
}

void ReadingSettingToggle::Changed() {
  Toggle* toggle = thisToggle.Get();
  if (!toggle) return;
  if (setting == ReadingSetting::DarkTheme) {
    ReadingStyle::SetDarkTheme(Preferences::Shared(), toggle->isOn);
  } else if (toggle->isOn && ReadingStyle::textSize() != step) {
    // Turning a size toggle off saves nothing, so when the choice moves from Normal to Large, only
    // the Large toggle writes.
    ReadingStyle::SetTextSize(Preferences::Shared(), step);
  }
}

}  // namespace pelko
