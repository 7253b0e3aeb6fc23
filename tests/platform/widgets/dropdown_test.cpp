/*
 * Drives a drop-down and a slider through simulated pointer input and direct calls. Each fixture
 * builds an engine, a canvas, an event system and one widget, and records every value the widget
 * announces in heard. Tests compare that list with the widget's value and its visible parts, so a
 * missing, repeated or unclamped notification shows up as well as a wrong value.
 */
#include "platform/widgets/dropdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/label.h"
#include "platform/widgets/slider.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::Pointer;
using testing::RectOf;

// Members are built in the order they are declared and before the constructor body runs, so the
// engine comes first and the pointer, which refers to it, comes later. Keep the engine at the top:
// it is also the last to be destroyed.
class DropdownTest : public ::testing::Test {
 protected:
  DropdownTest() {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    dropdown.captionText = &MakeRect("Caption", object, {0, 0, 300, 60}).AddComponent<Label>();
    dropdown.onValueChanged.AddListener([this](int v) { heard.push_back(v); });
    dropdown.AddOptions(std::vector<std::string>{"Uno", "Dos", "Tres"});
    pointer.Step();
  }

  Engine engine;
  GameObject& canvas = MakeCanvas();
  GameObject& object = MakeImageRect("Dropdown", canvas, {100, 1000, 300, 60});
  Dropdown& dropdown = object.AddComponent<Dropdown>();
  Pointer pointer{engine};
  std::vector<int> heard;
};

TEST_F(DropdownTest, CaptionFollowsTheValueAndValuesAreClamped) {
  EXPECT_EQ(dropdown.captionText->text, "Uno");
  dropdown.SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown.captionText->text, "Dos");
  EXPECT_TRUE(heard.empty());
  // With three options the last index is 2, so 7 becomes 2, and listeners hear the clamped value
  // rather than the one asked for. The earlier silent change to 1 leaves no entry in heard.
  dropdown.SetValue(7);
  EXPECT_EQ(dropdown.value, 2);
  EXPECT_EQ(dropdown.captionText->text, "Tres");
  EXPECT_EQ(heard, (std::vector<int>{2}));
  dropdown.ClearOptions();
  // With no options left the value rests at 0, although no entry has that index, and the caption
  // is empty.
  EXPECT_EQ(dropdown.value, 0);
  EXPECT_EQ(dropdown.captionText->text, "");
}

TEST_F(DropdownTest, ClickOpensTheListAndChoosingAnEntrySetsTheValueAndCloses) {
  pointer.Click({150, 1030});
  ASSERT_TRUE(dropdown.IsExpanded());
  // Row names count from zero, so "Item 1" is the second entry, "Dos".
  GameObject* second = dropdown.list()->Find("Item 1");
  ASSERT_NE(second, nullptr);
  // Rows hang below the drop-down, 60 units each: the second one spans y 880..940.
  const Rect row = RectOf(*second).ScreenRect();
  EXPECT_FLOAT_EQ(row.x, 100);
  EXPECT_FLOAT_EQ(row.y, 880);
  EXPECT_FLOAT_EQ(row.width, 300);
  // Its text keeps clear of the list's sides.
  const Rect text = RectOf(*second->Find("Item Label")).ScreenRect();
  EXPECT_FLOAT_EQ(text.x, 100 + dropdown.itemPadding);
  EXPECT_FLOAT_EQ(text.width, 300 - 2 * dropdown.itemPadding);
  EXPECT_GT(dropdown.itemPadding, 0);
  pointer.Click({150, 900});
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.value, 1);
  EXPECT_EQ(dropdown.captionText->text, "Dos");
  EXPECT_EQ(heard, (std::vector<int>{1}));
}

TEST_F(DropdownTest, PressingOutsideTheOpenListClosesItWithoutAChange) {
  pointer.Click({150, 1030});
  ASSERT_TRUE(dropdown.IsExpanded());
  // This point lies outside the drop-down, which spans x 100..400, and outside the rows below it.
  pointer.Click({900, 200});
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.value, 0);
  EXPECT_TRUE(heard.empty());
}

class SliderTest : public ::testing::Test {
 protected:
  SliderTest() {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    GameObject& fill = MakeRect("Fill", object, {0, 0, 0, 0});
    slider.fillRect = &RectOf(fill);
    RectOf(fill).anchorMax = {0, 1};
    slider.onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    pointer.Step();
  }

  Engine engine;
  GameObject& canvas = MakeCanvas();
  GameObject& object = MakeImageRect("Slider", canvas, {100, 100, 400, 40});
  Slider& slider = object.AddComponent<Slider>();
  Pointer pointer{engine};
  std::vector<float> heard;
};

// 7.4 rounds to 7 and is announced. 7.2 rounds to 7 again and stays silent, because the comparison
// is made after rounding. 12 is cut to 10 and announced, which leaves 7 and 10 in heard.
TEST_F(SliderTest, WholeNumbersRoundAndTheRangeClamps) {
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  slider.SetValue(7.4f);
  EXPECT_FLOAT_EQ(slider.value, 7);
  slider.SetValue(7.2f);  // still 7: no notification
  slider.SetValue(12);
  EXPECT_FLOAT_EQ(slider.value, 10);
  EXPECT_EQ(heard, (std::vector<float>{7, 10}));
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
}

TEST_F(SliderTest, PressAndDragPickTheValueUnderThePointer) {
  slider.maxValue = 100;
  pointer.Press({200, 120});  // a quarter along the track
  EXPECT_FLOAT_EQ(slider.value, 25);
  // The track starts at x 100 and is 400 wide, so x 400 is (400 - 100) / 400 = 0.75 of the way, or
  // 75 out of 100.
  pointer.MoveTo({400, 120});
  EXPECT_FLOAT_EQ(slider.value, 75);
  pointer.Release({400, 120});
  // The fill's width is a share of its parent's, so the parent is checked first: 0.75 of 400 gives
  // the 300 expected next.
  EXPECT_FLOAT_EQ(RectOf(*slider.fillRect->gameObject().parent()).rect().width, 400);
  EXPECT_FLOAT_EQ(slider.fillRect->ScreenRect().width, 300);
}

}  // namespace
}  // namespace pelko
