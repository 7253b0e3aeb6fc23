#pragma once
// A one- or multi-line text input. While it is focused (it takes focus when selected:
// pressed, or given the selection by code) it reads the frame's typed text
// (Input::inputString) and the editing keys: Backspace, Delete, Left/Right, Home/End,
// Return (ends the edit on single-line fields, adds a line break on MultiLineNewline) and
// Escape (ends the edit, keeping the text). Losing the selection ends the edit too; each
// end invokes onEndEdit(text) once. Return on a single-line field also presses
// `submitButton` when one is set (the form's "Entrar"), so a form is sent from the keyboard.
//
// Control+A selects the whole text (typing, Backspace or Delete then replace it, a caret
// move drops the selection), Control+C copies it, Control+X cuts it, Control+V pastes at
// the caret through the same filters as typing (platform/native/clipboard.h). Masked
// fields (Password, Pin) never copy or cut: a password does not leave its field.
//
// `contentType` filters what can be typed — and what SetText accepts — one character at
// a time: IntegerNumber takes digits and a leading '-', DecimalNumber also one '.',
// Alphanumeric ASCII letters and digits, Name letters, single spaces and one apostrophe
// with each word capitalised, EmailAddress the characters of an address with one '@'.
// Password and Pin show `asteriskChar` for every character (Pin takes digits only); the
// value (`text`) is always the real text. `characterLimit` > 0 caps the length in
// characters.
//
// The shown text goes to `textComponent` late in each frame; `placeholder` is enabled
// only while the text is empty.
//
//   field.contentType = InputField::ContentType::IntegerNumber;
//   field.onEndEdit.AddListener([](const std::string& typed) { ... });
//   field.SetText("12");           // onValueChanged("12")

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/event_list.h"
#include "platform/widgets/button.h"
#include "platform/widgets/selectable.h"

namespace pelko {

class Label;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
  };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

  Ref<Label> textComponent;
  Ref<Graphic> placeholder;
  std::string text;  // UTF-8; write through SetText to filter and notify
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;
  std::string asteriskChar = "*";
  bool readOnly = false;
  Ref<Button> submitButton;
  EventList<std::string> onValueChanged;
  EventList<std::string> onEndEdit;

  // Filters the text by the content type and the limit; notifies when it changed.
  void SetText(std::string value) { Apply(std::move(value), true); }
  void SetTextWithoutNotify(std::string value) { Apply(std::move(value), false); }
  [[nodiscard]] const std::string& GetText() const { return text; }
  // What the label shows: the text, or one asterisk per character when masked.
  [[nodiscard]] std::string displayText() const;

  [[nodiscard]] bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // In characters from the start; kept within the text.
  [[nodiscard]] int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  void MoveTextEnd() { SetCaretPosition(characterCount()); }
  // The whole text selected (Control+A); cleared by caret moves and edits.
  void SelectAll();
  [[nodiscard]] bool allSelected() const { return allSelected_; }
  // Puts the display text into the label now instead of late in the frame.
  void ForceLabelUpdate();

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

  BOOST_DESCRIBE_NESTED_ENUM(ContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber,
                             Alphanumeric, Name, EmailAddress, Password, Pin, Custom)
  BOOST_DESCRIBE_NESTED_ENUM(LineType, SingleLine, MultiLineSubmit, MultiLineNewline)
  BOOST_DESCRIBE_CLASS(InputField, (Selectable),
                       (textComponent, placeholder, text, contentType, lineType, characterLimit,
                        asteriskChar, readOnly, submitButton, onValueChanged, onEndEdit, SetText,
                        ActivateInputField, DeactivateInputField, MoveTextEnd),
                       (), ())

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Apply(std::string value, bool notify);
  // The character to insert for `typed` at `position` of `current`, or 0 to refuse it.
  [[nodiscard]] char32_t Validate(const std::u32string& current, std::size_t position,
                                  char32_t typed) const;
  void Insert(char32_t typed);
  // Inserts at the caret what the filters accept, as one change.
  void InsertText(const std::u32string& typed);
  void HandleShortcuts();
  void EraseSelection();
  void ChangeText(std::u32string next, bool notify);
  [[nodiscard]] int characterCount() const;
  [[nodiscard]] bool masked() const;

  bool focused_ = false;
  bool allSelected_ = false;
  int caret_ = 0;
  // What the label was last given, so that an unchanged field costs one comparison a frame
  // instead of a copy of its whole text (the log console's field grows large).
  std::string shownText_;
  std::string shownAsterisk_;
  bool shownMasked_ = false;
  const Label* shownLabel_ = nullptr;
};

}  // namespace pelko
