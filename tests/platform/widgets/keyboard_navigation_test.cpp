/*
 * Drives widgets by keyboard: Tab order, Return and Space, clipboard shortcuts and the scroll
 * keys. KeyboardFormTest lays out a small form and logs button presses by label; its tests tab to
 * a widget, send keys and check the selection, the text or that log. The Tab order comes from
 * where widgets sit on the canvas and whether they can be used, so the rects are part of what is
 * tested. The scroll test stands apart, with its own engine and a list taller than its view.
 */
#include "platform/widgets/keyboard_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/clipboard.h"
#include "platform/widgets/button.h"
#include "platform/widgets/input_field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/scroll_rect.h"
#include "platform/widgets/toggle.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::Pointer;

// A sign-in form: user and password fields, a remember toggle, and the "Entrar" button
// beside a "Cancelar" one on the lowest row. Canvas units are pixels here.
class KeyboardFormTest : public ::testing::Test {
 protected:
  // Both fields name the same submit button, so Return in either is meant to press Enter. The log
  // holds the labels "Entrar" and "Cancelar", while Selected() gives the object names "Enter" and
  // "Cancel".
  KeyboardFormTest() {
    for (InputField* field : {&user, &password}) {
      field->textComponent =
          &MakeRect("Text", field->gameObject(), {0, 0, 400, 80}).AddComponent<Label>();
    }
    password.contentType = InputField::ContentType::Password;
    user.submitButton = &enter;
    password.submitButton = &enter;
    enter.onClick.AddListener([this] { pressed.push_back("Entrar"); });
    cancel.onClick.AddListener([this] { pressed.push_back("Cancelar"); });
    pointer.Step();
  }
  // Null becomes "(none)", so a lost selection shows up as a readable mismatch instead of a crash.
  [[nodiscard]] std::string Selected() const {
    GameObject* selected = system.currentSelectedGameObject();
    return selected ? selected->name() : "(none)";
  }
  void Tab(bool backwards = false) {
    if (backwards) {
      // Shift is passed in the same call as Tab, so the two count as one chord.
      pointer.Keys({KeyCode::LeftShift, KeyCode::Tab});
    } else {
      pointer.Keys({KeyCode::Tab});
    }
  }

  std::vector<std::string> pressed;
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  EventSystem& system = events.AddComponent<EventSystem>();
  GameObject& canvas = MakeCanvas();
  // A larger y is higher on the screen, so User at 1500 comes before Password at 1300.
  InputField& user = MakeImageRect("User", canvas, {100, 1500, 400, 80}).AddComponent<InputField>();
  InputField& password =
      MakeImageRect("Password", canvas, {100, 1300, 400, 80}).AddComponent<InputField>();
  Toggle& remember = MakeImageRect("Remember", canvas, {100, 1100, 80, 80}).AddComponent<Toggle>();
  Button& cancel = MakeImageRect("Cancel", canvas, {100, 900, 200, 80}).AddComponent<Button>();
  // Enter sits 5 units higher than Cancel. Sorting by height alone would put it first; treated as
  // one row, the two go by x, 100 before 400.
  Button& enter = MakeImageRect("Enter", canvas, {400, 905, 200, 80}).AddComponent<Button>();
  Pointer pointer{engine};
};

TEST_F(KeyboardFormTest, TabWalksTheFormTopToBottomLeftToRightAndShiftTabWalksBack) {
  std::vector<std::string> forward;
  // Six steps over five widgets, so the last one shows the wrap to the first.
  for (int i = 0; i < 6; ++i) {
    Tab();
    forward.push_back(Selected());
  }
  EXPECT_EQ(forward,
            (std::vector<std::string>{"User", "Password", "Remember", "Cancel", "Enter", "User"}))
      << "a row shares small height differences and the order wraps round";
  EXPECT_TRUE(user.isFocused()) << "a field reached with Tab takes the typing";
  // Going back from User, the first widget, wraps to Enter, the last.
  Tab(true);
  EXPECT_EQ(Selected(), "Enter");
  Tab(true);
  EXPECT_EQ(Selected(), "Cancel");
  EXPECT_TRUE(system.keyboardSelection());
  EXPECT_FALSE(user.isFocused());
}

TEST_F(KeyboardFormTest, WhatADialogCoversOrWhatCannotBeUsedIsNotInTheTabOrder) {
  // Cancel drops out because it cannot be used, not because anything covers it.
  cancel.interactable = false;
  // The dialog spans y 1200 to 1700 and lies on top as the newest sibling. Password ends at 1380
  // and User at 1580, so both are under it, while Remember ends at 1180 and stays free.
  MakeImageRect("Dialog", canvas, {0, 1200, 1080, 500});  // covers both fields
  pointer.Step();
  std::vector<std::string> order;
  for (Selectable* widget : TabOrder()) order.push_back(widget->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"Remember", "Enter"}));
}

TEST_F(KeyboardFormTest, ReturnSendsTheFormFromAFieldAndPressesOrFlipsWhatTabReached) {
  Tab();
  pointer.Type("lectora");
  pointer.Keys({KeyCode::Return});
  EXPECT_EQ(pressed, (std::vector<std::string>{"Entrar"}));
  EXPECT_FALSE(user.isFocused());

  // Return ended the edit, yet the walk goes on from User: the first Tab reaches Password, the
  // second Remember.
  Tab();
  Tab();
  pointer.Keys({KeyCode::Space});
  EXPECT_TRUE(remember.isOn);
  Tab();
  pointer.Keys({KeyCode::Return});
  EXPECT_EQ(pressed, (std::vector<std::string>{"Entrar", "Cancelar"}));

  // A button selected by a click is no keyboard selection: Return leaves it alone.
  pointer.Click({500, 945});
  EXPECT_EQ(pressed.size(), 3u);
  EXPECT_FALSE(system.keyboardSelection());
  pointer.Keys({KeyCode::Return});
  EXPECT_EQ(pressed.size(), 3u);
}

TEST_F(KeyboardFormTest, SelectAllCopyCutAndPasteGoThroughTheFiltersAndKeepPasswordsIn) {
  Tab();
  pointer.Type("lectora");
  pointer.Keys({KeyCode::LeftControl, KeyCode::A});
  EXPECT_TRUE(user.allSelected());
  pointer.Keys({KeyCode::LeftControl, KeyCode::C});
  EXPECT_EQ(Clipboard::GetText(), "lectora");
  pointer.Type("ana");
  EXPECT_EQ(user.text, "ana") << "typing replaces the selected text";
  EXPECT_FALSE(user.allSelected());
  // The paste goes in at the caret, behind "ana", so the result is "ana" followed by "lectora".
  pointer.Keys({KeyCode::LeftControl, KeyCode::V});
  EXPECT_EQ(user.text, "analectora");
  pointer.Keys({KeyCode::LeftControl, KeyCode::A});
  pointer.Keys({KeyCode::LeftControl, KeyCode::X});
  EXPECT_EQ(user.text, "");
  EXPECT_EQ(Clipboard::GetText(), "analectora");

  // Moves on to Password, with "analectora" left in the clipboard as the marker that the copy and
  // the cut below must not replace.
  Tab();
  pointer.Type("Lectura-2024");
  pointer.Keys({KeyCode::LeftControl, KeyCode::A});
  pointer.Keys({KeyCode::LeftControl, KeyCode::C});
  pointer.Keys({KeyCode::LeftControl, KeyCode::X});
  EXPECT_EQ(Clipboard::GetText(), "analectora") << "a password never leaves its field";
  // The refused cut must not delete the text either.
  EXPECT_EQ(password.text, "Lectura-2024");

  // The same field now takes digits, so the paste can be checked against a filter. "12 años\n3"
  // loses its space, letters and line break and leaves "123".
  password.contentType = InputField::ContentType::IntegerNumber;
  password.SetText("");
  Clipboard::SetText("12 años\n3");
  pointer.Keys({KeyCode::LeftControl, KeyCode::V});
  EXPECT_EQ(password.text, "123") << "pasted text is filtered like typed text";
}

TEST(ScrollKeys, PageKeysMoveTheListUnderThePointerAViewAtATimeAndHomeEndGoToItsEnds) {
  Engine engine;
  GameObject::Create("EventSystem").AddComponent<EventSystem>();
  GameObject& canvas = MakeCanvas();
  GameObject& view = MakeImageRect("List", canvas, {0, 0, 1080, 1000});
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.horizontal = false;
  scroll.movementType = ScrollRect::MovementType::Clamped;
  // The content is 4000 high in a view of 1000, so 3000 is hidden and one page is a third of the
  // scroll range. Starting at y -3000 lines its top edge up with the view's.
  GameObject& content = MakeRect("Content", view, {0, -3000, 1080, 4000});
  scroll.content = &testing::RectOf(content);
  Pointer pointer(engine);
  pointer.MoveTo({540, 500});
  // 1 is the top of the list and 0 its end, so PageDown lowers the value.
  scroll.SetVerticalNormalizedPosition(1);
  pointer.Step();

  pointer.Keys({KeyCode::PageDown});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 2.0f / 3.0f, 1e-3f) << "1000 of 3000 hidden";
  pointer.Keys({KeyCode::End});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-3f);
  pointer.Keys({KeyCode::PageDown});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-3f) << "no further than the end";
  // One page up from the end: 0 plus a third.
  pointer.Keys({KeyCode::PageUp});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f / 3.0f, 1e-3f);
  pointer.Keys({KeyCode::Home});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-3f);

  pointer.MoveTo({540, 1500});  // off the list: the keys are not its
  // The list stays at 1. Had it taken the key, it would have gone to 0.
  pointer.Keys({KeyCode::End});
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace pelko
