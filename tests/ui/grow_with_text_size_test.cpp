/*
 * Checks that a row's heights and vertical offsets follow the theme's text scale while its widths
 * and horizontal offsets stay put. The tests change the global scale, step one frame so the
 * component can react, then read the row's rectangle and layout element.
 */
#include "ui/grow_with_text_size.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/instantiate.h"
#include "platform/widgets/layout_element.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/theme.h"
#include "platform/widgets/widget_registration.h"
#include "ui/ui_components.h"

namespace pelko {
namespace {

struct GrowWithTextSizeTest : ::testing::Test {
  GrowWithTextSizeTest() {
    RegisterWidgetComponents();
    RegisterUiComponents();
    scope.AddComponent<RectTransform>();
    // Growth depends on a ThemeScope above the row; the last test shows that an object without one
    // keeps its size.
    scope.AddComponent<ThemeScope>();
    rect.sizeDelta = {-352, 112};
    rect.anchoredPosition = {328, -20};
    element.preferredHeight = 470;
  }
  // The theme is shared by the whole process, so the scale is put back for whichever test runs
  // next.
  ~GrowWithTextSizeTest() override { Theme::Current().SetTextScale(1); }

  Engine engine;
  GameObject& scope = GameObject::Create("Feed");
  GameObject& row = GameObject::Create("Row", &scope);
  RectTransform& rect = row.AddComponent<RectTransform>();
  LayoutElement& element = row.AddComponent<LayoutElement>();
  GrowWithTextSize& grow = row.AddComponent<GrowWithTextSize>();
};

TEST_F(GrowWithTextSizeTest, HeightsAndOffsetsFollowTheScaleAndComeBack) {
  Theme::Current().SetTextScale(1.4f);
  engine.Step(Engine::kDefaultStep);
  EXPECT_FLOAT_EQ(rect.sizeDelta.x, -352);  // widths stay
  EXPECT_NEAR(rect.sizeDelta.y, 112 * 1.4f, 0.01f);
  EXPECT_NEAR(rect.anchoredPosition.y, -20 * 1.4f, 0.01f);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 328);
  EXPECT_NEAR(element.preferredHeight, 470 * 1.4f, 0.01f);
  EXPECT_EQ(element.minHeight, -1);  // unset stays unset

  Theme::Current().SetTextScale(1);
  engine.Step(Engine::kDefaultStep);
  // Heights must be worked out from the original size, not from the current one: 112 grows to
  // 156.8, and multiplying that by 1 would never bring it back.
  EXPECT_NEAR(rect.sizeDelta.y, 112, 0.01f);
  EXPECT_NEAR(element.preferredHeight, 470, 0.01f);
}

TEST_F(GrowWithTextSizeTest, ACopyOfAGrownRowDoesNotGrowTwiceAndOutsideAScopeNothingGrows) {
  Theme::Current().SetTextScale(1.2f);
  engine.Step(Engine::kDefaultStep);
  // The row is copied when it is already 470 × 1.2 = 564 high. Taking that as the copy's base size
  // would grow it again to 676.8.
  GameObject& copy = Instantiate(row, &scope);
  engine.Step(Engine::kDefaultStep);
  const auto* copied = copy.GetComponent<LayoutElement>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NEAR(copied->preferredHeight, 470 * 1.2f, 0.01f);

  GameObject& loose = GameObject::Create("Loose");
  auto& looseRect = loose.AddComponent<RectTransform>();
  looseRect.sizeDelta = {0, 100};
  loose.AddComponent<GrowWithTextSize>();
  engine.Step(Engine::kDefaultStep);
  EXPECT_FLOAT_EQ(looseRect.sizeDelta.y, 100);
}

}  // namespace
}  // namespace pelko
