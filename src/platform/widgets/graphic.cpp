/*
 * Works out a graphic's drawn colour from its written colour, its tint, its own alpha multiplier
 * and the alpha of the groups above it.
 */
#include "platform/widgets/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko {

RectTransform* Graphic::rectTransform() const {
  return AsRectTransform(transform());
}

Color Graphic::EffectiveColor() const {
  return ColorUnder(CanvasGroup::EffectiveAlpha(gameObject()));
}

Color Graphic::ColorUnder(float groupsAlpha) const {
  return ColorUnder(groupsAlpha, color);
}

Color Graphic::ColorUnder(float groupsAlpha, Color written) const {
  Color c = written * tint;
  c.a *= alphaMultiplier * groupsAlpha;
  return c;
}

Color Lerp(Color a, Color b, float t) {
  // `t` is not clamped: going from 0 to 1 with t = 1.5 gives 1.5.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace pelko
