/*
 * Measures a container's children and places them in a row, a column or a grid, or resizes a
 * container to fit what it holds. For each axis the sizes are totalled first, and placement then
 * reads those stored totals together with the container's current size. The horizontal pass has to
 * come first: it gathers the child list both axes use, and a flexible grid derives its row count
 * from the width that pass settled. All measuring and placing is written once and switched by an
 * axis index, 0 for x and 1 for y.
 */
#include "platform/widgets/layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/widgets/rect_transform.h"

namespace pelko {

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float PaddingOf(const RectOffset& padding, int axis) {
  return axis == 0 ? padding.horizontal() : padding.vertical();
}
float StartPaddingOf(const RectOffset& padding, int axis) {
  return static_cast<float>(axis == 0 ? padding.left : padding.top);
}
// Division rounded up, so a partly filled line still counts: 7 items at 3 per line give (7 + 2) /
// 3 = 3 lines. A divisor of zero or less returns `a` unchanged instead of dividing.
int CeilDiv(int a, int b) {
  return b <= 0 ? a : (a + b - 1) / b;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// LayoutGroup

RectTransform& LayoutGroup::rect() const {
  // The reference cast throws std::bad_cast on a plain transform, so the layout entry points test
  // with a pointer cast before anything here is reached.
  return dynamic_cast<RectTransform&>(transform());
}

void LayoutGroup::CalculateLayoutInput(int axis) {
  // The list is rebuilt on the horizontal pass only; the vertical pass and both SetLayout calls
  // reuse it. The pointers are not owned, so a child added, removed or toggled shows up only after
  // the next horizontal pass.
  if (axis == 0) {
    children_.clear();
    for (const auto& child : gameObject().children()) {
      if (!child->activeInHierarchy()) continue;
      auto* childRect = dynamic_cast<RectTransform*>(&child->transform());
      if (childRect && !LayoutUtility::IgnoresLayout(*childRect)) children_.push_back(childRect);
    }
  }
  if (dynamic_cast<RectTransform*>(&transform())) CalculateAxis(axis);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // Layout runs from the top down, so "upper" is 0 on the vertical axis.
  return axis == 0 ? AnchorFraction(childAlignment, 0) : 1.0f - AnchorFraction(childAlignment, 1);
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  const float required = requiredWithoutPadding + PaddingOf(padding, axis);
  // With size 200, padding 10 + 10 and content 100 the surplus is 80, so centred content starts at
  // 10 + 80 * 0.5 = 50. When the content is too big the surplus is negative, and any alignment but
  // the start one shifts it back past the padding.
  const float surplus = AxisOf(rect().size(), axis) - required;
  return StartPaddingOf(padding, axis) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, position, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
  // The size is read before the call, because placing moves both anchors to one edge and would
  // otherwise change the size of a stretched child.
  SetChildAlongAxis(child, axis, position, AxisOf(child.size(), axis));
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
  totalMin_[axis] = min;
  // Preferred is never stored below the minimum, which keeps the min-to-preferred interpolation in
  // SetLayout from running backwards.
  totalPreferred_[axis] = std::max(min, preferred);
  totalFlexible_[axis] = flexible;
}

// ---------------------------------------------------------------------------------------
// Rows and columns

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(
    RectTransform& child, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  ChildSizes sizes{};
  if (control) {
    const LayoutSizes folded = LayoutUtility::GetSizes(child, axis);
    sizes = {folded.min, folded.preferred, folded.flexible};
  } else {
    // A child whose size is not controlled is rigid: its present size serves as both minimum and
    // preferred.
    const float now = AxisOf(child.size(), axis);
    sizes = {now, now, 0};
  }
  // Forced expansion gives a weight of at least 1, so a child that asks for more keeps its larger
  // share.
  if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateAxis(int axis) {
  const float pad = PaddingOf(padding, axis);
  // True when this axis is the one the children do not follow, such as the width of a column.
  // There the largest child decides the total; along the flow the children add up.
  const bool acrossTheFlow = isVertical() != (axis == 1);
  float min = pad, preferred = pad, flexible = 0;
  for (RectTransform* child : children_) {
    const ChildSizes s = SizesOf(*child, axis);
    if (acrossTheFlow) {
      min = std::max(min, s.min + pad);
      preferred = std::max(preferred, s.preferred + pad);
      flexible = std::max(flexible, s.flexible);
    } else {
      min += s.min + spacing;
      preferred += s.preferred + spacing;
      flexible += s.flexible;
    }
  }
  // The loop adds a gap after each child, one more than there are gaps between them. Three rows of
  // 30 with spacing 8 and padding 20 give 20 + 3 * 38 - 8 = 126.
  if (!acrossTheFlow && !children_.empty()) {
    min -= spacing;
    preferred -= spacing;
  }
  SetTotals(axis, min, preferred, flexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  if (!dynamic_cast<RectTransform*>(&transform())) return;
  const float size = AxisOf(rect().size(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool acrossTheFlow = isVertical() != (axis == 1);
  // A copy is reversed, so `children_` keeps its hierarchy order for the next axis and for
  // rectChildren().
  std::vector<RectTransform*> ordered = children_;
  if (reverseArrangement) std::reverse(ordered.begin(), ordered.end());

  if (acrossTheFlow) {
    const float inner = size - PaddingOf(padding, axis);
    for (RectTransform* child : ordered) {
      const ChildSizes s = SizesOf(*child, axis);
      // A flexible child fills the padded space and a rigid one stops at its preferred size. With
      // 180 inside the padding and a preferred size of 120, the child gets 180 or 120
      // respectively.
      const float space = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
      const float start = StartOffset(axis, space);
      if (control) {
        SetChildAlongAxis(*child, axis, start, space);
      } else {
        // The child keeps its own size and is only shifted within the space reserved for it.
        SetChildAlongAxis(*child, axis, start + (space - AxisOf(child->size(), axis)) * alignment);
      }
    }
    return;
  }

  float position = StartPaddingOf(padding, axis);
  float flexibleShare = 0;
  const float surplus = size - PreferredSize(axis);
  if (surplus > 0) {
    if (FlexibleSize(axis) == 0) {
      // The preferred total already includes the padding and StartOffset adds it again, so it is
      // taken off here.
      position = StartOffset(axis, PreferredSize(axis) - PaddingOf(padding, axis));
    } else {
      // Space left over is split by weight: 100 units over weights 1 and 3 give a share of 25, so
      // the children grow by 25 and 75.
      flexibleShare = surplus / FlexibleSize(axis);
    }
  }
  float minToPreferred = 0;
  // Guards the division below. With a minimum of 100, a preferred size of 200 and 150 available,
  // the factor is 0.5 and each child stands halfway between its two sizes. Below the minimum it
  // stays at 0, so children keep their minimum and run past the edge.
  if (MinSize(axis) != PreferredSize(axis)) {
    minToPreferred = Clamp01((size - MinSize(axis)) / (PreferredSize(axis) - MinSize(axis)));
  }
  for (RectTransform* child : ordered) {
    const ChildSizes s = SizesOf(*child, axis);
    const float childSize =
        s.min + (s.preferred - s.min) * minToPreferred + s.flexible * flexibleShare;
    if (control) {
      SetChildAlongAxis(*child, axis, position, childSize);
    } else {
      SetChildAlongAxis(*child, axis,
                        position + (childSize - AxisOf(child->size(), axis)) * alignment);
    }
    // Advances by the computed slot rather than the child's own size, so uncontrolled children
    // stay in evenly computed slots.
    position += childSize + spacing;
  }
}

// ---------------------------------------------------------------------------------------
// Grid

int GridLayoutGroup::CellsThatFit(int axis) const {
  const float step = AxisOf(cellSize, axis) + AxisOf(spacing, axis);
  if (step <= 0) return INT_MAX;
  // n cells need only n - 1 gaps, so one gap is added to the room before dividing: 320 units with
  // cells of 100 and spacing 10 give 330 / 110 = 3. The small constant keeps rounding error from
  // losing a cell that fits exactly.
  const float room =
      AxisOf(rect().size(), axis) - PaddingOf(padding, axis) + AxisOf(spacing, axis) + 0.001f;
  return std::max(1, static_cast<int>(std::floor(room / step)));
}

void GridLayoutGroup::CalculateAxis(int axis) {
  const int count = static_cast<int>(children_.size());
  int minCells = 1, preferredCells = 1;
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount) {
      minCells = preferredCells = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
      minCells = preferredCells = CeilDiv(count, constraintCount);
    } else {
      // Prefers a roughly square grid, so 10 children ask for 4 columns, while the minimum stays
      // at one column.
      preferredCells = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
  } else {
    if (constraint == Constraint::FixedColumnCount) {
      minCells = CeilDiv(count, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
      minCells = constraintCount;
    } else {
      // Reads the current width, so the horizontal layout must already have been applied when the
      // vertical sizes are calculated.
      minCells = CeilDiv(count, CellsThatFit(0));
    }
    preferredCells = minCells;
  }
  // Three cells of 100 with spacing 10 and padding 20 come to 20 + 110 * 3 - 10 = 340.
  const auto extent = [&](int cells) {
    return PaddingOf(padding, axis) +
           (AxisOf(cellSize, axis) + AxisOf(spacing, axis)) * static_cast<float>(cells) -
           AxisOf(spacing, axis);
  };
  SetTotals(axis, extent(minCells), extent(preferredCells), 0);
}

void GridLayoutGroup::SetLayout(int axis) {
  if (!dynamic_cast<RectTransform*>(&transform())) return;
  // Sizes are set on the horizontal pass, positions on the vertical one once both are known.
  if (axis == 0) {
    for (RectTransform* child : children_) {
      // Both anchors meet at the parent's upper-left corner, so `sizeDelta` is the child's size
      // itself, whatever the parent measures.
      child->anchorMin = child->anchorMax = {0, 1};
      child->sizeDelta = cellSize;
    }
    return;
  }
  const int count = static_cast<int>(children_.size());
  int columns = 1, rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    columns = constraintCount;
    if (count > columns) rows = CeilDiv(count, columns);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = constraintCount;
    if (count > rows) columns = CeilDiv(count, rows);
  } else {
    columns = CellsThatFit(0);
    rows = CellsThatFit(1);
  }
  // Relies on the order of the Corner enumerators: the remainder tells right from left and the
  // quotient lower from upper.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis = 0, usedColumns = 0, usedRows = 0;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = columns;
    // Only occupied cells count towards alignment: if 8 columns fit but there are 3 children, a
    // block of 3 is aligned. The inner max keeps the upper bound at 1 or more when there are no
    // children.
    usedColumns = std::clamp(columns, 1, std::max(1, count));
    usedRows = std::clamp(rows, 1, std::max(1, CeilDiv(count, perMainAxis)));
  } else {
    perMainAxis = rows;
    usedRows = std::clamp(rows, 1, std::max(1, count));
    usedColumns = std::clamp(columns, 1, std::max(1, CeilDiv(count, perMainAxis)));
  }
  const float requiredX = static_cast<float>(usedColumns) * cellSize.x +
                          static_cast<float>(usedColumns - 1) * spacing.x;
  const float requiredY =
      static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y;
  const float startX = StartOffset(0, requiredX);
  const float startY = StartOffset(1, requiredY);
  for (int i = 0; i < count; ++i) {
    // With 3 cells per row, child 5 lands at x = 2, y = 1; starting from a right-hand corner
    // mirrors x to 3 - 1 - 2 = 0.
    int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
    if (cornerX == 1) x = usedColumns - 1 - x;
    if (cornerY == 1) y = usedRows - 1 - y;
    RectTransform& child = *children_[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x),
                      cellSize.x);
    SetChildAlongAxis(child, 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y),
                      cellSize.y);
  }
}

// ---------------------------------------------------------------------------------------
// ContentSizeFitter

void ContentSizeFitter::SetLayout(int axis) {
  auto* own = dynamic_cast<RectTransform*>(&transform());
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (!own || fit == FitMode::Unconstrained) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*own, axis)
                                             : LayoutUtility::GetPreferredSize(*own, axis);
  // The cast depends on RectAxis numbering Horizontal 0 and Vertical 1. Anchors stay as they are;
  // only `sizeDelta` on this axis changes.
  own->SetSizeWithCurrentAnchors(static_cast<RectAxis>(axis), size);
}

}  // namespace pelko
