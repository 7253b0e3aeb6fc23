/*
 * Types into one input field through simulated text, keys and clicks, then checks the stored text,
 * the label that shows it and the callbacks. The fixture gives the field a text label and a
 * placeholder, and listeners collect value changes and ended edits in two vectors. Typing reaches
 * the field just while it is focused, so tests that type click it at (150, 120) first and use
 * Elsewhere to take the focus away. SetText() acts at once, while direct writes to the public
 * fields reach the label when a later frame runs.
 */
#include "platform/widgets/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/label.h"
#include "widget_test_support.h"

namespace pelko {
namespace {

using testing::MakeCanvas;
using testing::MakeImageRect;
using testing::MakeRect;
using testing::Pointer;

class InputFieldTest : public ::testing::Test {
 protected:
  // The labels hang under the field's own object and are wired here, after the members exist. The
  // closing step lets a frame run before a test touches the field.
  InputFieldTest() {
    field.textComponent = &MakeRect("Text", object, {0, 0, 300, 80}).AddComponent<Label>();
    field.placeholder = &MakeRect("Hint", object, {0, 0, 300, 80}).AddComponent<Label>();
    field.onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    pointer.Step();
  }
  // The whole string arrives in a single frame, so filters and limits are tried on several
  // characters at once.
  void Type(const std::string& typed) {
    InputFeed::AddText(typed);
    pointer.Step();
  }
  // The key is down for one frame and its release gets no frame of its own. Two calls in a row
  // thus put release and press between the same two frames, and both must still count as presses.
  void Key(KeyCode key) {
    InputFeed::SetKey(key, true);
    pointer.Step();
    InputFeed::SetKey(key, false);
  }
  // What the user sees, which differs from field.text when the content is masked. It follows
  // textComponent, so it reads the new label after a swap.
  [[nodiscard]] const std::string& Shown() const { return field.textComponent->text; }

  // Declared before the engine: its teardown ends the edit, which still reports here.
  std::vector<std::string> changes;
  std::vector<std::string> ends;
  Engine engine;
  GameObject& events = GameObject::Create("EventSystem");
  EventSystem& system = events.AddComponent<EventSystem>();
  GameObject& canvas = MakeCanvas();
  GameObject& object = MakeImageRect("Field", canvas, {100, 100, 300, 80});
  InputField& field = object.AddComponent<InputField>();
  GameObject& elsewhere = MakeImageRect("Elsewhere", canvas, {600, 600, 100, 100});
  Pointer pointer{engine};
};

TEST_F(InputFieldTest, PressFocusesTypingEditsAndReturnEndsTheEditOnce) {
  Type("ignored while unfocused");
  EXPECT_EQ(field.text, "");
  pointer.Click({150, 120});
  ASSERT_TRUE(field.isFocused());
  EXPECT_EQ(system.currentSelectedGameObject(), &object);
  Type("Hola");
  Type(" ñandú");
  EXPECT_EQ(field.text, "Hola ñandú");
  // "Hola ñandú" has 10 characters but 12 bytes in UTF-8, so the caret counts characters.
  EXPECT_EQ(field.caretPosition(), 10);
  // Backspace must remove both bytes of "ú", or broken UTF-8 would stay behind.
  Key(KeyCode::Backspace);
  EXPECT_EQ(field.text, "Hola ñand");
  EXPECT_EQ(Shown(), "Hola ñand");
  EXPECT_EQ(changes.back(), "Hola ñand");
  Key(KeyCode::Return);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Hola ñand"}));
  Type("x");
  EXPECT_EQ(field.text, "Hola ñand");
  // Pressing somewhere else while unfocused ends nothing a second time.
  pointer.Click({650, 650});
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, LosingTheSelectionEndsTheEdit) {
  pointer.Click({150, 120});
  Type("abc");
  // Elsewhere has no widget, so this press clears the selection, and that ends the edit with
  // "abc".
  pointer.Click({650, 650});
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(system.currentSelectedGameObject(), nullptr);
  EXPECT_EQ(ends, (std::vector<std::string>{"abc"}));
}

TEST_F(InputFieldTest, CaretKeysMoveWhereTypingAndDeletingHappen) {
  pointer.Click({150, 120});
  Type("acd");
  // The caret goes from 3 to 1, so "b" lands after "a" and the caret is at 2. Delete then removes
  // the "c" after it, giving "abd".
  Key(KeyCode::LeftArrow);
  Key(KeyCode::LeftArrow);
  Type("b");
  EXPECT_EQ(field.text, "abcd");
  Key(KeyCode::Delete);
  EXPECT_EQ(field.text, "abd");
  Key(KeyCode::Home);
  Type("_");
  EXPECT_EQ(field.text, "_abd");
}

// What is typed and what must remain of it under one content type.
struct FilterCase {
  const char* name;
  InputField::ContentType type;
  const char* typed;
  const char* kept;
};
void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class ContentTypeFilter : public InputFieldTest,
                          public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ContentTypeFilter, TypedCharactersAreFilteredByTheContentType) {
  const FilterCase& c = GetParam();
  field.contentType = c.type;
  pointer.Click({150, 120});
  Type(c.typed);
  EXPECT_EQ(field.text, c.kept);
  // Text set from code goes through the same filter.
  field.SetText(c.typed);
  EXPECT_EQ(field.text, c.kept);
}

// Integer keeps a minus at the front alone, and Decimal keeps the first point, so "-1.5.2x"
// becomes "-1.52". Name capitalises after the start, a space or an apostrophe, lowers the rest and
// drops the doubled space. Email drops the second "@", the space and a dot that follows a dot.
// Alphanumeric drops "ñ" too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentTypeFilter,
    ::testing::Values(
        FilterCase{"Standard", InputField::ContentType::Standard, "a-1.b @", "a-1.b @"},
        FilterCase{"Integer", InputField::ContentType::IntegerNumber, "-12-3.4a", "-1234"},
        FilterCase{"Decimal", InputField::ContentType::DecimalNumber, "-1.5.2x", "-1.52"},
        FilterCase{"Alphanumeric", InputField::ContentType::Alphanumeric, "ab_1 ñ2", "ab12"},
        FilterCase{"Name", InputField::ContentType::Name, "juan  o'BRIEN", "Juan O'Brien"},
        FilterCase{"Email", InputField::ContentType::EmailAddress, "a..b@c@d .es", "a.b@cd.es"},
        FilterCase{"Pin", InputField::ContentType::Pin, "12ab34", "1234"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(InputFieldTest, PasswordKeepsTheTextAndShowsOneAsteriskPerCharacter) {
  field.contentType = InputField::ContentType::Password;
  pointer.Click({150, 120});
  Type("sécret!");
  EXPECT_EQ(field.text, "sécret!");
  // Seven asterisks for seven characters, though "é" takes two bytes. The change callback still
  // receives the real text.
  EXPECT_EQ(Shown(), "*******");
  EXPECT_EQ(changes.back(), "sécret!");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
  field.characterLimit = 3;
  pointer.Click({150, 120});
  Type("ñañu");
  // Three characters here are five bytes; a limit on bytes would cut a letter in half.
  EXPECT_EQ(field.text, "ñañ");
  field.SetText("abcdef");
  EXPECT_EQ(field.text, "abc");
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  EXPECT_TRUE(field.placeholder->enabled());
  // SetText() hides the placeholder within the call, with no frame in between.
  field.SetText("x");
  EXPECT_FALSE(field.placeholder->enabled());
  field.text.clear();  // written directly: shown late in the frame
  pointer.Step();
  EXPECT_TRUE(field.placeholder->enabled());
  EXPECT_EQ(Shown(), "");
}

TEST_F(InputFieldTest, LabelFollowsDirectWritesOfTextMaskAndLabelLateInTheFrame) {
  field.text = "hola";
  pointer.Step();
  EXPECT_EQ(Shown(), "hola");
  field.contentType = InputField::ContentType::Password;  // the text itself is unchanged
  pointer.Step();
  EXPECT_EQ(Shown(), "****");
  // The mask is a string, not a char, because "•" takes several bytes in UTF-8.
  field.asteriskChar = "•";
  pointer.Step();
  EXPECT_EQ(Shown(), "••••");
  Label& other = MakeRect("Other", object, {0, 0, 300, 80}).AddComponent<Label>();
  // Neither the text nor the mask changes here, so the field must notice the new label itself to
  // fill it.
  field.textComponent = &other;
  pointer.Step();
  EXPECT_EQ(other.text, "••••");
}

TEST_F(InputFieldTest, SilentSetNotifiesNobody) {
  field.SetTextWithoutNotify("12");
  EXPECT_EQ(field.text, "12");
  EXPECT_TRUE(changes.empty());
  // Setting the same text again reports nothing, which also shows that the silent call really
  // stored "12".
  field.SetText("12");
  EXPECT_TRUE(changes.empty());  // unchanged
}

}  // namespace
}  // namespace pelko
