#pragma once
// Clipping for viewports: the children of an object with an enabled Mask or RectMask2D
// are drawn, and take pointer hits, only inside that object's rectangle (its ScreenRect,
// axis-aligned). Mask also decides whether its own graphic is drawn; RectMask2D has none.
//
//   viewport.AddComponent<Image>();                       // gives the mask its area on screen
//   viewport.AddComponent<Mask>().showMaskGraphic = false;

#include <boost/describe.hpp>

#include "platform/engine/component.h"

namespace pelko {

class GameObject;

class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;

  BOOST_DESCRIBE_CLASS(Mask, (), (showMaskGraphic), (), ())
};

class RectMask2D : public Behaviour {
  BOOST_DESCRIBE_CLASS(RectMask2D, (), (), (), ())
};

// True when the object's enabled Mask or RectMask2D clips its subtree.
[[nodiscard]] bool ClipsChildren(const GameObject& object);

}  // namespace pelko
