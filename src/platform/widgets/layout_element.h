#pragma once
// Sizes that layout groups and size fitters read from the objects they arrange. Every
// component that has a natural size implements ILayoutElement (labels, images, layout
// groups); a LayoutElement component overrides those sizes from the scene. Axis 0 is
// horizontal, 1 vertical. Negative values mean "not set". Of several elements on one
// object, the highest LayoutPriority() with a value set wins; ties take the largest.
//
//   auto& fixed = row.AddComponent<LayoutElement>();
//   fixed.preferredHeight = 160;  // the list gives the row 160 units whatever its texts say

#include <boost/describe.hpp>

#include "platform/engine/component.h"

namespace pelko {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called children first, horizontal axis for the whole tree before the vertical one,
  // so a vertical size may depend on the width already set.
  virtual void CalculateLayoutInput(int /*axis*/) {}
  [[nodiscard]] virtual float MinSize(int /*axis*/) const { return -1; }
  [[nodiscard]] virtual float PreferredSize(int /*axis*/) const { return -1; }
  [[nodiscard]] virtual float FlexibleSize(int /*axis*/) const { return -1; }
  [[nodiscard]] virtual int LayoutPriority() const { return 0; }
};

// Components that place rectangles: their own (size fitters) or their children's (layout
// groups). Called parents first, after the inputs of that axis were calculated.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayout(int axis) = 0;
  // Self controllers run before the other controllers of the same object.
  [[nodiscard]] virtual bool ControlsSelf() const { return false; }
};

class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;  // layout groups leave this child where it is
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int layoutPriority = 1;

  [[nodiscard]] float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  [[nodiscard]] float PreferredSize(int axis) const override {
    return axis == 0 ? preferredWidth : preferredHeight;
  }
  [[nodiscard]] float FlexibleSize(int axis) const override {
    return axis == 0 ? flexibleWidth : flexibleHeight;
  }
  [[nodiscard]] int LayoutPriority() const override { return layoutPriority; }

  BOOST_DESCRIBE_CLASS(LayoutElement, (),
                       (ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight,
                        flexibleWidth, flexibleHeight, layoutPriority),
                       (), ())
};

class RectTransform;

// The folded sizes of an object on one axis.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

// Reads the folded sizes of an object (see the header comment). Min and flexible default
// to 0; preferred is never below min.
struct LayoutUtility {
  // All three in one walk over the object's components.
  [[nodiscard]] static LayoutSizes GetSizes(const RectTransform& rect, int axis);
  [[nodiscard]] static float GetMinSize(const RectTransform& rect, int axis);
  [[nodiscard]] static float GetPreferredSize(const RectTransform& rect, int axis);
  [[nodiscard]] static float GetFlexibleSize(const RectTransform& rect, int axis);
  // True when a layout group must leave the object alone.
  [[nodiscard]] static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace pelko
