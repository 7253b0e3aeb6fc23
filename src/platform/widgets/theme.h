#pragma once
// The reader's look: light or dark, and a text scale. Under an enabled ThemeScope the screen
// draws every label's colour and every flat fill (an image without a sprite, a raw image
// without a picture) through the current palette, and, where the scope takes the text
// size, every label at fontSize × textScale (laid out at that size too). Photos, sprites
// and colours the palette does not name are drawn as written.
//
// A swatch names a colour the scenes write and how each look draws it, separately for text
// and for fills: the same white is a card as a fill and a caption on a blue button as a
// text. Alpha is always the scene's own. Frame-loop thread only.
//
//   Theme& theme = Theme::Current();
//   theme.SetPalette({{Ink::Text, {0.1f, 0.1f, 0.15f, 1}, {0.1f, 0.1f, 0.15f, 1},
//                      {0.92f, 0.93f, 0.95f, 1}}});
//   theme.SetDark(true);        // the next frame draws dark
//   theme.SetTextScale(1.3f);   // and lays labels out 30 % larger

#include <boost/describe.hpp>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pelko {

class GameObject;
class Graphic;

enum class Ink { Text, Fill };
BOOST_DESCRIBE_ENUM(Ink, Text, Fill)

struct Swatch {
  Ink ink = Ink::Text;
  Color written;  // as the scenes write it
  Color light;
  Color dark;
};

class Theme {
 public:
  [[nodiscard]] static Theme& Current();

  void SetPalette(std::vector<Swatch> palette);
  [[nodiscard]] const std::vector<Swatch>& palette() const { return palette_; }
  void SetDark(bool dark);
  [[nodiscard]] bool dark() const { return dark_; }
  // Kept between 0.5 and 3.
  void SetTextScale(float scale);
  [[nodiscard]] float textScale() const { return textScale_; }

  // `written` as the current look shows it: its swatch's light or dark colour when the
  // palette names it for `ink`, else itself.
  [[nodiscard]] Color Shown(Color written, Ink ink) const;

 private:
  std::vector<Swatch> palette_;
  bool dark_ = false;
  float textScale_ = 1;
};

// Marks the subtree the reader's look applies to. `textSize` off keeps the subtree's
// labels at their own size (screens laid out to the pixel) while colours still follow.
class ThemeScope : public Behaviour {
 public:
  bool colors = true;
  bool textSize = true;

  // What reaches `object` from the nearest enabled scopes above it (itself included).
  [[nodiscard]] static bool ColorsReach(const GameObject& object);
  [[nodiscard]] static float TextScaleAt(const GameObject& object);

  BOOST_DESCRIBE_CLASS(ThemeScope, (), (colors, textSize), (), ())
};

// The graphic's colour as the screen draws it (EffectiveColor through the look), for code
// that draws next to a graphic (a caret, an arrow) or checks what was drawn.
[[nodiscard]] Color ThemedColor(const Graphic& graphic);
// The same for a renderer that has folded the groups' alpha and the scopes on its way down.
[[nodiscard]] Color ThemedColorUnder(const Graphic& graphic, float groupsAlpha, bool themed);
// Whether the look maps this graphic's colour at all (labels and flat fills do).
[[nodiscard]] bool TakesThemeColor(const Graphic& graphic);

}  // namespace pelko
