/*
 * Checks an on-screen debug log from two sides: a bare console, whose own text and platform log
 * output are compared as exact strings, and a console wired to a panel, text input, label and
 * slider. A fixed local clock makes the entry stamps predictable. The second fixture assigns the
 * references while the manager is switched off, then wakes it and steps the engine once, so Start
 * has run before a test looks. Resizing spreads over engine frames, so those tests step until
 * isResizing falls back to false.
 */
#include "shell/debug_log_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/local_time.h"
#include "platform/engine/log.h"
#include "platform/widgets/label.h"
#include "platform/widgets/screen_size.h"

namespace pelko {
namespace {

struct DebugLogManagerTest : ::testing::Test {
  // Members are built in declaration order and destroyed in reverse, so the engine and the fixed
  // clock exist before the console is created and are torn down after the fixture's other members.
  Engine engine;
  ScopedLocalTime clock{LocalDateTime{2026, 12, 20, 2, 30, 32, 0}};
  DebugLogManager& console = GameObject::Create("Console").AddComponent<DebugLogManager>();
};

TEST_F(DebugLogManagerTest, EntriesCarryTheLocalDateAndTimeAndAnEmptyLine) {
  console.useDebugLog = true;
  Log::Capture log;
  console.AddToLogText(false, "RequestSignIn");
  console.AddToLogText(false, "SignIn Success");
  EXPECT_EQ(console.logText(),
            "[12/20/2026 02:30:32] - RequestSignIn\n\n"
            "[12/20/2026 02:30:32] - SignIn Success\n\n");
  // The platform log gets each entry alone, not the whole log.
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[1].find("[12/20/2026 02:30:32] - SignIn Success"), std::string::npos);
  EXPECT_EQ(log.Lines()[1].find("RequestSignIn"), std::string::npos);
}

TEST_F(DebugLogManagerTest, DateAndTimeAreZeroPaddedOnATwentyFourHourClock) {
  // The seventh field, 999, leaves no trace in the text and does not push the seconds from 09 to
  // 10.
  EXPECT_EQ(FormatDateTime({2027, 1, 5, 23, 4, 9, 999}), "01/05/2027 23:04:09");
  EXPECT_EQ(FormatDateTime({2026, 12, 20, 0, 0, 0, 0}), "12/20/2026 00:00:00");
}

TEST_F(DebugLogManagerTest, ResetReplacesTheLogAndCleanTextEmptiesIt) {
  console.useDebugLog = true;
  console.AddToLogText(false, "old");
  // A first argument of true empties the text before the entry is added, so "old" is gone while
  // the new entry still gets its stamp.
  console.AddToLogText(true, "fresh");
  EXPECT_EQ(console.logText(), "[12/20/2026 02:30:32] - fresh\n\n");
  console.CleanText();
  EXPECT_EQ(console.logText(), "");
}

TEST_F(DebugLogManagerTest, SwitchedOffConsoleWritesNothingAnywhere) {
  // useDebugLog is left at its default here, while the tests that expect output set it to true
  // first.
  Log::Capture log;
  console.AddToLogText(false, "ignored");
  LogToConsole("ignored too");
  EXPECT_EQ(console.logText(), "");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LogToConsole, WithoutAConsoleDoesNothing) {
  Engine engine;
  Log::Capture log;
  LogToConsole("nobody listens");
  EXPECT_TRUE(log.Lines().empty());
}

// A console as a scene holds it: a panel with a text input (and its label) and a slider.
struct ConsoleSceneTest : ::testing::Test {
  ConsoleSceneTest() {
    Screen::SetResolution(1080, 1920);
    GameObject& manager = GameObject::Create("DebugLogManager");
    manager.SetActive(false);  // configure before it wakes, as a scene load does
    console = &manager.AddComponent<DebugLogManager>();
    panel = &GameObject::Create("DebugLog");
    GameObject& fieldObject = GameObject::Create("InputField", panel);
    area = &fieldObject.AddComponent<RectTransform>();
    area->sizeDelta = {800, 300};
    field = &fieldObject.AddComponent<InputField>();
    field->lineType = InputField::LineType::MultiLineNewline;
    label = &GameObject::Create("Text", &fieldObject).AddComponent<Label>();
    label->fontSize = 50;
    field->textComponent = label;
    slider = &GameObject::Create("TextSizer", panel).AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 40;
    console->useDebugLog = true;
    console->debugLog = panel;
    console->inputField = field;
    console->textSizer = slider;
    manager.SetActive(true);
    engine.Step(Engine::kDefaultStep);  // Start
  }

  [[nodiscard]] float Height() const { return area->rect().height; }

  // Default member initializers run before the constructor body above, so the engine and clock are
  // in place when the body creates its objects, and the pointers are null until it fills them.
  Engine engine;
  ScopedLocalTime clock{LocalDateTime{2026, 12, 20, 2, 30, 32, 0}};
  DebugLogManager* console = nullptr;
  GameObject* panel = nullptr;
  RectTransform* area = nullptr;
  InputField* field = nullptr;
  Label* label = nullptr;
  Slider* slider = nullptr;
};

TEST_F(ConsoleSceneTest, StartHidesThePanelTakesTheTextBoxAndAppliesTheSliderSize) {
  EXPECT_FALSE(panel->activeSelf());  // showDebugUI false
  // The fixture never assigns inputFieldScrollView; Start takes the RectTransform it finds on the
  // input field's object.
  EXPECT_EQ(console->inputFieldScrollView.Get(), area);
  EXPECT_EQ(slider->value, 40);  // the label's 50, as far as the slider goes
  EXPECT_EQ(label->fontSize, 40);
  // 18.6 becomes 19, so the size is rounded to the nearest whole number and not cut down to 18.
  console->ChangeTextSize(18.6f);
  EXPECT_EQ(label->fontSize, 19);
  console->ShowDebugLog(true);
  EXPECT_TRUE(panel->activeSelf());
  console->CloseButton();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ConsoleSceneTest, EntriesLandInTheTextInputAndItsLabel) {
  console->ShowDebugLog(true);
  console->AddToLogText(false, "one");
  console->AddToLogText(false, "two");
  // The input holds the whole text as soon as AddToLogText returns, whereas the label is compared
  // after a step.
  EXPECT_EQ(field->text, console->logText());
  engine.Step(Engine::kDefaultStep);
  EXPECT_EQ(label->text, "[12/20/2026 02:30:32] - one\n\n[12/20/2026 02:30:32] - two\n\n");
}

TEST_F(ConsoleSceneTest, ResizeEndsAtTheScreenHeightLess100OrAt500AndIgnoresRequestsMeanwhile) {
  // The same resize is run with fine and coarse frames, because a blend in steps of 0.3 or 0.6
  // must still end on the exact height and not short of it or beyond it.
  for (float step : {Engine::kDefaultStep, 0.3f, 0.6f}) {
    SCOPED_TRACE(step);
    // This is 300 on the first pass, from the fixture's sizeDelta, and 500 on the later ones,
    // because each pass ends minimized.
    const float before = Height();
    console->MinimizeMaximize(true);
    EXPECT_TRUE(console->isResizing);
    EXPECT_EQ(Height(), before);  // the first step blends by 0
    engine.Step(step);
    ASSERT_TRUE(console->isResizing);
    console->MinimizeMaximize(false);  // dropped: a resize is running
    engine.RunUntil([&] { return !console->isResizing; }, 3.0, step);
    EXPECT_GE(engine.clock().time, 1.1 - 1e-4);
    // The screen is 1920 high, and less 100 that gives 1820; the width of 800 is left as it was.
    EXPECT_FLOAT_EQ(Height(), 1820);
    EXPECT_FLOAT_EQ(area->rect().width, 800);

    console->MinimizeMaximize(false);
    engine.RunUntil([&] { return !console->isResizing; }, 3.0, step);
    EXPECT_FLOAT_EQ(Height(), 500);
    // Another second without a request shows that the height stays put once isResizing has
    // cleared.
    engine.RunFor(1.0, step);
    EXPECT_FLOAT_EQ(Height(), 500);
  }
}

TEST_F(ConsoleSceneTest, ResizeCutShortByHidingTheManagerDoesNotBlockTheNextOne) {
  console->MinimizeMaximize(true);
  engine.StepFrames(10);
  // This ends the resize partway. If isResizing stayed true, the next MinimizeMaximize would be
  // dropped like a request made during a running resize.
  console->gameObject().SetActive(false);
  console->gameObject().SetActive(true);
  EXPECT_FALSE(console->isResizing);
  console->MinimizeMaximize(false);
  engine.RunUntil([&] { return !console->isResizing; }, 3.0);
  EXPECT_FLOAT_EQ(Height(), 500);
}

}  // namespace
}  // namespace pelko
