#pragma once
// Layout groups place their active children (those without LayoutElement::ignoreLayout):
// Horizontal/VerticalLayoutGroup in a row or a column, GridLayoutGroup in cells. Each is
// also a layout element whose sizes are its children's plus padding and spacing, so a
// ContentSizeFitter on the same object can grow it to fit. Positions run from the padded
// upper-left corner; `childAlignment` places the children inside any space left over.
//
//   auto& column = content.AddComponent<VerticalLayoutGroup>();
//   column.padding = {20, 20, 10, 10};
//   column.spacing = 8;
//   column.childForceExpandHeight = false;   // rows keep their preferred heights

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/widgets/layout_element.h"
#include "platform/widgets/text_anchor.h"

namespace pelko {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  [[nodiscard]] float horizontal() const { return static_cast<float>(left + right); }
  [[nodiscard]] float vertical() const { return static_cast<float>(top + bottom); }
};
BOOST_DESCRIBE_STRUCT(RectOffset, (), (left, right, top, bottom))

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void CalculateLayoutInput(int axis) override;
  [[nodiscard]] float MinSize(int axis) const override { return totalMin_[axis]; }
  [[nodiscard]] float PreferredSize(int axis) const override { return totalPreferred_[axis]; }
  [[nodiscard]] float FlexibleSize(int axis) const override { return totalFlexible_[axis]; }
  // The children this group places, in order.
  [[nodiscard]] const std::vector<RectTransform*>& rectChildren() const { return children_; }

  BOOST_DESCRIBE_CLASS(LayoutGroup, (), (padding, childAlignment), (), ())

 protected:
  virtual void CalculateAxis(int axis) = 0;
  [[nodiscard]] RectTransform& rect() const;
  [[nodiscard]] float AlignmentOnAxis(int axis) const;
  // Offset from the padded start edge that aligns content of this size.
  [[nodiscard]] float StartOffset(int axis, float requiredWithoutPadding) const;
  // Places the child `position` units in from the left (axis 0) or top (axis 1) edge.
  static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float position);
  void SetTotals(int axis, float min, float preferred, float flexible);

  std::vector<RectTransform*> children_;

 private:
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool reverseArrangement = false;

  void SetLayout(int axis) override;

  BOOST_DESCRIBE_CLASS(HorizontalOrVerticalLayoutGroup, (LayoutGroup),
                       (spacing, childForceExpandWidth, childForceExpandHeight, childControlWidth,
                        childControlHeight, reverseArrangement),
                       (), ())

 protected:
  [[nodiscard]] virtual bool isVertical() const = 0;
  void CalculateAxis(int axis) override;

 private:
  struct ChildSizes {
    float min, preferred, flexible;
  };
  [[nodiscard]] ChildSizes SizesOf(RectTransform& child, int axis) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  [[nodiscard]] bool isVertical() const override { return false; }

  BOOST_DESCRIBE_CLASS(HorizontalLayoutGroup, (HorizontalOrVerticalLayoutGroup), (), (), ())
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  [[nodiscard]] bool isVertical() const override { return true; }

  BOOST_DESCRIBE_CLASS(VerticalLayoutGroup, (HorizontalOrVerticalLayoutGroup), (), (), ())
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;  // fill rows first
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout(int axis) override;

  BOOST_DESCRIBE_NESTED_ENUM(Corner, UpperLeft, UpperRight, LowerLeft, LowerRight)
  BOOST_DESCRIBE_NESTED_ENUM(Axis, Horizontal, Vertical)
  BOOST_DESCRIBE_NESTED_ENUM(Constraint, Flexible, FixedColumnCount, FixedRowCount)
  BOOST_DESCRIBE_CLASS(GridLayoutGroup, (LayoutGroup),
                       (cellSize, spacing, startCorner, startAxis, constraint, constraintCount), (),
                       ())

 protected:
  void CalculateAxis(int axis) override;

 private:
  [[nodiscard]] int CellsThatFit(int axis) const;
};

// Sizes its own rectangle to its min or preferred size (a list's content that grows with
// its rows). Runs before the layout group of the same object.
class ContentSizeFitter : public Behaviour, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis) override;
  [[nodiscard]] bool ControlsSelf() const override { return true; }

  BOOST_DESCRIBE_NESTED_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)
  BOOST_DESCRIBE_CLASS(ContentSizeFitter, (), (horizontalFit, verticalFit), (), ())
};

}  // namespace pelko
