/*
 * Builds small lists under one 400 by 1000 rect, lets a layout group place the children and
 * compares the resulting screen rects with sums worked out by hand. AddRows() gives the children
 * their preferred sizes; a test then runs a frame, or calls LayoutRebuilder to get the result at
 * once. Screen y grows upward, so a list that fills from the top starts at y 1100 and its rows go
 * down from there. Text sizes come from an estimate, so the results do not depend on a real font.
 */
#include "platform/widgets/layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/label.h"
#include "platform/widgets/layout_rebuilder.h"
#include "platform/widgets/text_measurer.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeRect;
using testing::RectOf;

class LayoutTest : public ::testing::Test {
 protected:
  // Children of `list`, each with a fixed preferred size.
  std::vector<RectTransform*> AddRows(GameObject& parent, std::vector<Vec2> preferred) {
    // The returned pointers follow the order of the sizes, which is also the order of the
    // children. The starting 10 by 10 rect is a placeholder that a layout replaces. An empty size
    // gives 0 by 0, which suits grids, as their cell size decides.
    std::vector<RectTransform*> rows;
    for (std::size_t i = 0; i < preferred.size(); ++i) {
      GameObject& row = MakeRect("Row" + std::to_string(i), parent, {0, 0, 10, 10});
      auto& element = row.AddComponent<LayoutElement>();
      element.preferredWidth = preferred[i].x;
      element.preferredHeight = preferred[i].y;
      rows.push_back(&RectOf(row));
    }
    return rows;
  }

  ScopedTextMeasurer estimate{&EstimateTextSize};  // the rows' sizes below are estimates
  Engine engine;
  GameObject& canvas = MakeCanvas();
  // Spans x 100 to 500 and y 100 to 1100; the expected numbers below start from these edges.
  GameObject& list = MakeRect("List", canvas, {100, 100, 400, 1000});
};

TEST_F(LayoutTest, VerticalListStacksRowsFromTheTopWithPaddingAndSpacing) {
  auto& column = list.AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the sums below show: 110 and 480 across, 30 at the
  // top and 40 at the bottom.
  column.padding = {10, 20, 30, 40};
  column.spacing = 5;
  // With expansion on, the rows would share the spare height and lose their preferred 100, 50 and
  // 80.
  column.childForceExpandHeight = false;
  const auto rows = AddRows(list, {{0, 100}, {0, 50}, {0, 80}});
  engine.Step(Engine::kDefaultStep);

  // List top is at screen y 1100; rows fill the padded width 100+10 .. 500-20.
  const float tops[] = {1100 - 30, 1100 - 30 - 100 - 5, 1100 - 30 - 100 - 5 - 50 - 5};
  const float heights[] = {100, 50, 80};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Rect r = rows[i]->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 110) << i;
    EXPECT_FLOAT_EQ(r.width, 370) << i;
    EXPECT_FLOAT_EQ(r.y + r.height, tops[i]) << i;
    EXPECT_FLOAT_EQ(r.height, heights[i]) << i;
  }
  // Axis 1 is the vertical one. The total is 310: both paddings, three rows and two gaps.
  EXPECT_FLOAT_EQ(column.PreferredSize(1), 30 + 100 + 5 + 50 + 5 + 80 + 40);
}

TEST_F(LayoutTest, ForceExpandSharesTheLeftOverSpaceAndHiddenRowsTakeNone) {
  RectOf(list).sizeDelta = {400, 300};
  auto& row = list.AddComponent<HorizontalLayoutGroup>();
  const auto cells = AddRows(list, {{100, 10}, {50, 10}, {70, 10}});
  // Hidden before the frame, so its preferred 70 must not count in the 150 below.
  cells[2]->gameObject().SetActive(false);
  engine.Step(Engine::kDefaultStep);
  // 400 - 150 preferred = 250 surplus, shared equally by two flexible children.
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().width, 225);
  EXPECT_FLOAT_EQ(cells[1]->ScreenRect().x, 100 + 225);
  EXPECT_FLOAT_EQ(cells[1]->ScreenRect().width, 175);
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().height, 300);  // expanded across the row too
  EXPECT_EQ(row.rectChildren().size(), 2u);
}

TEST_F(LayoutTest, ChildAlignmentCentresChildrenThatDoNotExpand) {
  RectOf(list).sizeDelta = {400, 300};
  auto& row = list.AddComponent<HorizontalLayoutGroup>();
  row.childForceExpandWidth = row.childForceExpandHeight = false;
  row.childAlignment = TextAnchor::MiddleCenter;
  const auto cells = AddRows(list, {{100, 40}, {100, 60}});
  engine.Step(Engine::kDefaultStep);
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().x, 100 + 100);  // 200 used of 400: 100 each side
  // Each cell is centred by its own height: (300 - 40) / 2 is 130, and (300 - 60) / 2 is 120.
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().y, 100 + 130);
  EXPECT_FLOAT_EQ(cells[1]->ScreenRect().y, 100 + 120);
}

TEST_F(LayoutTest, GridFillsRowsOfFixedCellsFromTheUpperLeft) {
  RectOf(list).sizeDelta = {340, 500};
  auto& grid = list.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.spacing = {10, 20};
  grid.padding = {5, 5, 5, 5};
  // Three cells and two gaps need 320 of the 330 available; a fourth column would need 430.
  const auto cells = AddRows(list, {{}, {}, {}, {}});
  engine.Step(Engine::kDefaultStep);
  // Three columns fit in 340 - 10 of padding; the fourth cell starts the second row.
  const Vec2 expected[] = {{105, 545}, {215, 545}, {325, 545}, {105, 475}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Rect r = cells[i]->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(r.y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(r.width, 100) << i;
    EXPECT_FLOAT_EQ(r.height, 50) << i;
  }
  EXPECT_FLOAT_EQ(grid.PreferredSize(1), 5 + 50 + 20 + 50 + 5);
}

TEST_F(LayoutTest, GridWithAFixedColumnCountStartingLowerRight) {
  auto& grid = list.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 100};
  // Four cells of 100 would fit in the width of 400, so it is the constraint that makes two
  // columns.
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid.constraintCount = 2;
  grid.startCorner = GridLayoutGroup::Corner::LowerRight;
  const auto cells = AddRows(list, {{}, {}, {}});
  engine.Step(Engine::kDefaultStep);
  // Two rows of two columns, mirrored: the first cell sits in the lower-right one.
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().x, 200);
  EXPECT_FLOAT_EQ(cells[0]->ScreenRect().y + 100, 1100 - 100);
  EXPECT_FLOAT_EQ(cells[2]->ScreenRect().x, 200);
  EXPECT_FLOAT_EQ(cells[2]->ScreenRect().y + 100, 1100);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsTheListToItsRowsOnDemand) {
  auto& rect = RectOf(list);
  // Anchored and pivoted at the upper left, so the top edge holds still while the fitter changes
  // the height.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
  auto& column = list.AddComponent<VerticalLayoutGroup>();
  column.spacing = 10;
  column.childForceExpandHeight = false;
  auto& fitter = list.AddComponent<ContentSizeFitter>();
  fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  AddRows(list, {{0, 100}, {0, 100}});
  // No frame runs here: the call itself must size the rect. Two rows and a gap make 210; the third
  // row below adds 10 + 50 for 270.
  LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  EXPECT_FLOAT_EQ(rect.rect().height, 210);
  AddRows(list, {{0, 50}});
  LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  EXPECT_FLOAT_EQ(rect.rect().height, 270);
  EXPECT_FLOAT_EQ(rect.rect().width, 400);  // horizontal fit unconstrained
}

TEST_F(LayoutTest, LabelRowsTakeTheHeightOfTheirWrappedText) {
  auto& column = list.AddComponent<VerticalLayoutGroup>();
  column.childForceExpandHeight = false;
  GameObject& row = MakeRect("Row", list, {0, 0, 10, 10});
  auto& label = row.AddComponent<Label>();
  label.fontSize = 20;  // estimate: 10 units a character, 24 a line
  label.SetText("aaaa bbbb cccc dddd eeee ffff gggg hhhh");  // 39 characters
  engine.Step(Engine::kDefaultStep);
  // 400 wide fits 40 characters: one line; at 200 wide it wraps to two lines.
  EXPECT_FLOAT_EQ(RectOf(row).rect().height, 24);
  // At 200 wide a line holds 20 characters. "aaaa bbbb cccc dddd" takes 19 and so does the rest,
  // which gives two lines of 24.
  RectOf(list).sizeDelta.x = 200;
  engine.Step(Engine::kDefaultStep);
  EXPECT_FLOAT_EQ(RectOf(row).rect().width, 200);
  EXPECT_FLOAT_EQ(RectOf(row).rect().height, 48);
}

TEST_F(LayoutTest, IgnoredChildIsLeftWhereItIs) {
  auto& column = list.AddComponent<VerticalLayoutGroup>();
  const auto rows = AddRows(list, {{0, 100}, {0, 100}});
  // Set before the first frame, so the group never places this row and its position of 7 stays, at
  // 100 + 7 on screen.
  rows[1]->gameObject().GetComponent<LayoutElement>()->ignoreLayout = true;
  rows[1]->anchoredPosition = {7, 9};
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(column.rectChildren().size(), 1u);
  EXPECT_FLOAT_EQ(rows[1]->ScreenRect().x, 107);
  // The other row is the sole child counted, so by default expansion it gets the full height of
  // 1000 instead of its preferred 100.
  EXPECT_FLOAT_EQ(rows[0]->ScreenRect().height, 1000);
}

}  // namespace
}  // namespace pelko
