#pragma once
// The base of everything drawn in a UI tree. What the screen draws for an object is its
// graphics' EffectiveColor(): `color` × `tint` (written by a Selectable's colour
// transition), its alpha times `alphaMultiplier` and the alpha of the enclosing canvas
// groups. A graphic with
// `raycastTarget` takes pointer hits over its rectangle; one without is see-through for
// input.
//
//   auto& background = panel.AddComponent<Image>();
//   background.color = {0, 0, 0, 0.5f};
//   background.raycastTarget = false;

#include <boost/describe.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/widgets/layout_element.h"

namespace pelko {

class RectTransform;

class Graphic : public Behaviour, public ILayoutElement {
 public:
  Color color;
  bool raycastTarget = true;
  // Run-time tint from a Selectable's transition; white when none. Not scene content.
  Color tint;
  // Run-time opacity from the widget that owns this graphic (a toggle's check mark is 0
  // while the toggle is off). Not scene content.
  float alphaMultiplier = 1;

  // Null when the object carries no RectTransform.
  [[nodiscard]] RectTransform* rectTransform() const;
  [[nodiscard]] Color EffectiveColor() const;
  // The same, given the alpha of the enclosing canvas groups (a renderer walking down the
  // tree folds them as it goes).
  [[nodiscard]] Color ColorUnder(float groupsAlpha) const;
  // The same with `written` in place of `color` (the reader's look replaces it).
  [[nodiscard]] Color ColorUnder(float groupsAlpha, Color written) const;

  BOOST_DESCRIBE_CLASS(Graphic, (), (color, raycastTarget), (), ())
};

[[nodiscard]] inline Color operator*(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
[[nodiscard]] Color Lerp(Color a, Color b, float t);

}  // namespace pelko
