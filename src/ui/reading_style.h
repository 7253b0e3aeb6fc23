#pragma once
// The reader's reading settings: the text size, in three steps, and the dark theme. They
// live in the preferences and reach the screen through the Theme (platform/widgets/theme.h),
// the one place that says how every themed screen looks: the app's palette below pairs the
// light colours the scenes are written in with their dark counterparts. A change shows on
// the next frame, without a restart.
//
//   ReadingStyle::Load(Preferences::Shared());                 // at start
//   ReadingStyle::SetTextSize(Preferences::Shared(), TextSizeStep::Largest);
//   ReadingStyle::SetDarkTheme(Preferences::Shared(), true);
//
// ReadingSettingToggle puts a setting on a toggle of the account section.

#include <boost/describe.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/widgets/theme.h"

namespace pelko {

class Preferences;
class Toggle;

enum class TextSizeStep { Normal = 0, Large = 1, Largest = 2 };
BOOST_DESCRIBE_ENUM(TextSizeStep, Normal, Large, Largest)

namespace ReadingStyle {

inline constexpr std::string_view kTextSizeKey = "ReadingTextSize";
inline constexpr std::string_view kDarkThemeKey = "ReadingDarkTheme";

[[nodiscard]] float ScaleOf(TextSizeStep step);
[[nodiscard]] const std::vector<Swatch>& Palette();

// Puts the saved settings (or the defaults: normal size, light) on the Theme; a value the
// preferences hold out of range reads as the default.
void Load(const Preferences& preferences);
void SetTextSize(Preferences& preferences, TextSizeStep step);
void SetDarkTheme(Preferences& preferences, bool dark);
[[nodiscard]] TextSizeStep textSize();
[[nodiscard]] bool darkTheme();

}  // namespace ReadingStyle

enum class ReadingSetting { TextSize, DarkTheme };
BOOST_DESCRIBE_ENUM(ReadingSetting, TextSize, DarkTheme)

// On a settings toggle: shows the setting when started and sets it when the toggle turns
// (onValueChanged bound in the scene to Changed). A text-size toggle stands for `step` and
// sets it when turned on; the dark-theme toggle is the theme's switch.
//
//   {"type": "ReadingSettingToggle", "fields": {"setting": "TextSize", "step": "Largest"}}
//   toggle onValueChanged -> {"target": {"ref": "."}, "operation": "Changed"}
class ReadingSettingToggle : public Behaviour {
 public:
  Ref<Toggle> thisToggle;
  ReadingSetting setting = ReadingSetting::TextSize;
  TextSizeStep step = TextSizeStep::Normal;

  void Changed();
  // Turns the toggle to the setting's present value without telling anyone.
  void ShowCurrent();

 protected:
  void Start() override;

 public:
  BOOST_DESCRIBE_CLASS(ReadingSettingToggle, (), (thisToggle, setting, step, Changed, ShowCurrent),
                       (), ())
};

}  // namespace pelko
