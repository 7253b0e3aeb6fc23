/*
 * Decides which colour and text scale a graphic gets from the reader's look. The shared Theme
 * holds the palette, the dark switch and the scale, and the nearest enabled ThemeScope up the tree
 * says whether they apply. ThemedColor gathers the group alpha and the scope's answer by walking
 * up, then leaves the choice to ThemedColorUnder, which a caller already holding both can use
 * directly.
 */
#include "platform/widgets/theme.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

namespace {

// Scene files write colours to two or three decimals; a float read back is within this.
constexpr float kSameColour = 0.002f;

bool SameRgb(Color a, Color b) {
  return std::abs(a.r - b.r) <= kSameColour && std::abs(a.g - b.g) <= kSameColour &&
         std::abs(a.b - b.b) <= kSameColour;
}

// The nearest enabled scope decides alone: its switches are not combined with those of scopes
// further up, and a disabled scope is passed over as if it were absent.
const ThemeScope* NearestScope(const GameObject& object) {
  for (const GameObject* node = &object; node; node = node->parent()) {
    if (const auto* scope = node->GetComponent<ThemeScope>(); scope && scope->enabled())
      return scope;
  }
  return nullptr;
}

}  // namespace

Theme& Theme::Current() {
  static Theme theme;  // frame-loop thread only
  return theme;
}

void Theme::SetPalette(std::vector<Swatch> palette) {
  palette_ = std::move(palette);
}

void Theme::SetDark(bool dark) {
  dark_ = dark;
}

void Theme::SetTextScale(float scale) {
  // NaN and infinities become 1 before the clamp, which would let NaN through. A scale of 5
  // becomes 3.
  textScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 3.0f) : 1.0f;
}

Color Theme::Shown(Color written, Ink ink) const {
  for (const Swatch& swatch : palette_) {
    // The first match wins, so palette order matters when two swatches of one ink lie within the
    // tolerance. Alpha plays no part in the match.
    if (swatch.ink == ink && SameRgb(swatch.written, written)) {
      const Color& shown = dark_ ? swatch.dark : swatch.light;
      return {shown.r, shown.g, shown.b, written.a};
    }
  }
  return written;
}

bool ThemeScope::ColorsReach(const GameObject& object) {
  const ThemeScope* scope = NearestScope(object);
  return scope && scope->colors;
}

float ThemeScope::TextScaleAt(const GameObject& object) {
  const float scale = Theme::Current().textScale();
  if (scale == 1) return 1;  // the usual case costs no walk up the tree
  const ThemeScope* scope = NearestScope(object);
  return scope && scope->textSize ? scale : 1.0f;
}

bool TakesThemeColor(const Graphic& graphic) {
  if (dynamic_cast<const Label*>(&graphic)) return true;
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) return !image->activeSprite();
  if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) return !raw->texture;
  return false;
}

Color ThemedColor(const Graphic& graphic) {
  return ThemedColorUnder(graphic, CanvasGroup::EffectiveAlpha(graphic.gameObject()),
                          ThemeScope::ColorsReach(graphic.gameObject()));
}

Color ThemedColorUnder(const Graphic& graphic, float groupsAlpha, bool themed) {
  const Theme& theme = Theme::Current();
  if (!themed || theme.palette().empty() || !TakesThemeColor(graphic))
    return graphic.ColorUnder(groupsAlpha);
  const Ink ink = dynamic_cast<const Label*>(&graphic) ? Ink::Text : Ink::Fill;
  // The palette is looked up with the graphic's raw colour and the groups' alpha is applied
  // afterwards, so a fading group does not change which swatch matches.
  return graphic.ColorUnder(groupsAlpha, theme.Shown(graphic.color, ink));
}

}  // namespace pelko
