/*
 * Edits a text field one code point at a time. Typing, pasting and SetText pass each character
 * through Validate and hand the result to ChangeText, which stores it as UTF-8, refreshes the
 * label and notifies; erasing goes to ChangeText directly. Update reads keys only while the field
 * is focused, and LateUpdate picks up writes made straight to the public fields. The caret counts
 * code points, not bytes, so the text must be decoded before the caret can index it.
 */
#include "platform/widgets/input_field.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/native/clipboard.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/label.h"
#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
bool IsAsciiLetterOrDigit(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}
// Latin-1 is enough for Spanish and English names.
bool IsLower(char32_t c) {
  // 0xF7 is the division sign, which sits among the lowercase letters; IsUpper leaves out the
  // multiplication sign, 0xD7, in the same way.
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}
bool IsUpper(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
bool IsLetter(char32_t c) {
  return IsLower(c) || IsUpper(c);
}
char32_t ToUpper(char32_t c) {
  // The capitals lie 0x20 below, so é (0xE9) becomes É (0xC9). ß (0xDF) and ÿ (0xFF) have no
  // Latin-1 capital there and stay as they are.
  return (c == 0xDF || c == 0xFF || !IsLower(c)) ? c : c - 0x20;
}
char32_t ToLower(char32_t c) {
  return IsUpper(c) ? c + 0x20 : c;
}
constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

// Looks at both neighbours of the insertion point, so the rule also holds for a character typed
// into the middle of a name.
bool NextToSpaceOrApostrophe(const std::u32string& text, std::size_t pos) {
  const auto breaks = [](char32_t c) { return c == ' ' || c == '\''; };
  return (pos > 0 && breaks(text[pos - 1])) || (pos < text.size() && breaks(text[pos]));
}
}  // namespace

bool InputField::masked() const {
  return contentType == ContentType::Password || contentType == ContentType::Pin;
}

int InputField::characterCount() const {
  return static_cast<int>(Utf8Length(text));
}

std::string InputField::displayText() const {
  if (!masked()) return text;
  std::string shown;
  for (int i = 0; i < characterCount(); ++i) shown += asteriskChar;
  return shown;
}

// Callers must insert the returned character, not the one they passed, since Name may change its
// case. `current` has to be the text built so far, because rules such as one dot or one @ look for
// what is already in it. `pos` may equal its length but not exceed it.
char32_t InputField::Validate(const std::u32string& current, std::size_t pos, char32_t c) const {
  switch (contentType) {
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber:
    case ContentType::Pin: {
      // Nothing goes in front of a leading minus.
      if (pos == 0 && !current.empty() && current[0] == '-') return 0;
      if (IsDigit(c)) return c;
      if (contentType == ContentType::Pin) return 0;
      if (c == '-' && pos == 0) return c;
      if (c == '.' && contentType == ContentType::DecimalNumber &&
          current.find('.') == std::u32string::npos) {
        return c;
      }
      return 0;
    }
    case ContentType::Alphanumeric:
      return IsAsciiLetterOrDigit(c) ? c : 0;
    case ContentType::Name:
      if (IsLetter(c)) {
        // Typing mARIA gives Maria. After an apostrophe either case is kept, so the B of O'Brien
        // stays a capital.
        const bool wordStart = pos == 0 || current[pos - 1] == ' ';
        if (IsLower(c) && wordStart) return ToUpper(c);
        if (IsUpper(c) && !wordStart && current[pos - 1] != '\'') return ToLower(c);
        return c;
      }
      if (c == '\'' && current.find('\'') == std::u32string::npos &&
          !NextToSpaceOrApostrophe(current, pos)) {
        return c;
      }
      if (c == ' ' && pos != 0 && !NextToSpaceOrApostrophe(current, pos)) return c;
      return 0;
    case ContentType::EmailAddress: {
      if (IsAsciiLetterOrDigit(c)) return c;
      if (c == '@') return current.find('@') == std::u32string::npos ? c : 0;
      if (kEmailSpecials.find(c) != std::u32string_view::npos) return c;
      if (c == '.') {
        const bool dotBefore = pos > 0 && current[pos - 1] == '.';
        const bool dotAfter = pos < current.size() && current[pos] == '.';
        return dotBefore || dotAfter ? 0 : c;
      }
      return 0;
    }
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
      return c;
  }
  return c;
}

// Rebuilds the text as if typed from the start, checking each character against those accepted
// before it: 1-2 in an IntegerNumber field becomes 12, as the minus is no longer in front. The
// caret goes to the end even when the text stays the same.
void InputField::Apply(std::string value, bool notify) {
  std::u32string next;
  for (char32_t c : Utf8ToCodePoints(value)) {
    if (c == 0) continue;
    if (lineType == LineType::SingleLine && (c == '\n' || c == '\t' || c == '\r')) continue;
    // Only accepted characters count towards the limit; refused ones use up none of it.
    if (characterLimit > 0 && next.size() >= static_cast<std::size_t>(characterLimit)) break;
    if (const char32_t accepted = Validate(next, next.size(), c)) next.push_back(accepted);
  }
  ChangeText(std::move(next), notify);
  MoveTextEnd();
}

// An equal text returns early, which keeps the selection and spares the listeners. Otherwise the
// label is refreshed before onValueChanged, so listeners find text and label already in step.
void InputField::ChangeText(std::u32string next, bool notify) {
  std::string encoded = CodePointsToUtf8(next);
  if (encoded == text) return;
  allSelected_ = false;  // a selection is of the text it was made on
  text = std::move(encoded);
  caret_ = std::clamp(caret_, 0, characterCount());
  ForceLabelUpdate();
  if (notify) onValueChanged.Invoke(text);
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, characterCount());
}

void InputField::Insert(char32_t typed) {
  InsertText(std::u32string(1, typed));
}

void InputField::InsertText(const std::u32string& typed) {
  std::u32string current = Utf8ToCodePoints(text);
  // `text` is public and may have been shortened since the caret was set, so the caret is clamped
  // again before it serves as an index.
  auto at = static_cast<std::size_t>(std::clamp(caret_, 0, static_cast<int>(current.size())));
  for (const char32_t c : typed) {
    if (characterLimit > 0 && current.size() >= static_cast<std::size_t>(characterLimit)) break;
    // Validated against the text as it grows: pasting 1.2.3 into an empty DecimalNumber field
    // gives 1.23, because the second dot finds the first.
    const char32_t accepted = Validate(current, at, c);
    if (!accepted) continue;
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(at), accepted);
    ++at;
  }
  // Set before ChangeText, so that a listener of onValueChanged reads the caret after the
  // insertion.
  caret_ = static_cast<int>(at);
  ChangeText(std::move(current), true);
}

void InputField::SelectAll() {
  allSelected_ = !text.empty();
  if (allSelected_) MoveTextEnd();
}

void InputField::EraseSelection() {
  allSelected_ = false;
  caret_ = 0;
  ChangeText({}, true);
}

void InputField::HandleShortcuts() {
  if (Input::GetKeyDown(KeyCode::A)) SelectAll();
  // Read after SelectAll, so A and C going down in the same frame copy the whole text.
  const bool copies = allSelected_ && !masked();
  if (Input::GetKeyDown(KeyCode::C) && copies) Clipboard::SetText(text);
  if (Input::GetKeyDown(KeyCode::X) && copies && !readOnly) {
    Clipboard::SetText(text);
    EraseSelection();
  }
  if (Input::GetKeyDown(KeyCode::V) && !readOnly) {
    // Tabs and other control characters are left out. In a MultiLineNewline field the carriage
    // return is one of them, so a CR LF pair pastes as a single line break.
    std::u32string pasted;
    for (const char32_t c : Utf8ToCodePoints(Clipboard::GetText())) {
      const bool lineBreak = c == '\n' || c == '\r';
      if (lineBreak && lineType != LineType::MultiLineNewline) {
        pasted.push_back(' ');  // a pasted line break in a one-line field is a blank
      } else if (c >= 0x20 ? c != 0x7F : c == '\n') {
        pasted.push_back(c);
      }
    }
    // Replacing a selection is two changes: listeners hear the empty text first, then the pasted
    // one.
    if (allSelected_) EraseSelection();
    InsertText(pasted);
  }
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // The caret jumps to the end only when focus is gained, so clicking a field that is already
  // focused leaves it where it was.
  if (!focused_) MoveTextEnd();
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that deactivates the field again, or a
  // deselection that follows Escape, returns at the check above and onEndEdit is not repeated.
  focused_ = false;
  allSelected_ = false;
  onEndEdit.Invoke(text);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect(BaseEventData& data) {
  Selectable::OnSelect(data);
  ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
  DeactivateInputField();
  Selectable::OnDeselect(data);
}

void InputField::OnDisable() {
  // A field disabled in the middle of an edit still reports its text through onEndEdit.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Escape)) {
    DeactivateInputField();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Return)) {
    if (lineType != LineType::MultiLineNewline) {
      DeactivateInputField();
      // The edit has ended by now, so onEndEdit listeners have had the text before the form is
      // sent. The button is checked after them, as they may have enabled or disabled it.
      Button* submit = submitButton.Get();
      if (submit && submit->isActiveAndEnabled() && submit->IsInteractable()) submit->Press();
      return;
    }
    if (!readOnly) {
      if (allSelected_) EraseSelection();
      // The break is inserted from the key because the typed-text loop below drops control
      // characters; one arriving in inputString as well would not add a second break.
      Insert('\n');
    }
  }
  if (Input::controlHeld()) {
    HandleShortcuts();
    return;  // a shortcut's letter is no typing
  }
  const bool moves = Input::GetKeyDown(KeyCode::LeftArrow) ||
                     Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::Home) ||
                     Input::GetKeyDown(KeyCode::End);
  if (moves) allSelected_ = false;
  if (Input::GetKeyDown(KeyCode::LeftArrow)) SetCaretPosition(caret_ - 1);
  if (Input::GetKeyDown(KeyCode::RightArrow)) SetCaretPosition(caret_ + 1);
  if (Input::GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
  if (Input::GetKeyDown(KeyCode::End)) MoveTextEnd();
  // A read-only field stops here, after focus, caret moves and the shortcuts, so its text can
  // still be selected and copied.
  if (readOnly) return;
  const bool erases = Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::Delete);
  if (allSelected_ && erases) {
    EraseSelection();
  } else if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
    std::u32string current = Utf8ToCodePoints(text);
    // The caret lies between characters: Backspace takes the one before it, Delete the one after.
    // With the caret at 2 in abc, Backspace leaves ac and Delete leaves ab.
    current.erase(static_cast<std::size_t>(caret_ - 1), 1);
    --caret_;
    ChangeText(std::move(current), true);
  } else if (Input::GetKeyDown(KeyCode::Delete) && caret_ < characterCount()) {
    std::u32string current = Utf8ToCodePoints(text);
    current.erase(static_cast<std::size_t>(caret_), 1);
    ChangeText(std::move(current), true);
  }
  // Control characters arrive as keys, not as typed text.
  std::u32string typed;
  for (char32_t c : Utf8ToCodePoints(Input::inputString())) {
    if (c >= 0x20 && c != 0x7F) typed.push_back(c);
  }
  if (typed.empty()) return;
  if (allSelected_) EraseSelection();
  InsertText(typed);
}

// The values compared here are those displayText and the label depend on. If displayText comes to
// use another field, that field needs its own remembered copy, compared here and stored in
// ForceLabelUpdate.
void InputField::LateUpdate() {
  Selectable::LateUpdate();
  // `text` may have been written directly.
  if (text != shownText_ || masked() != shownMasked_ || asteriskChar != shownAsterisk_ ||
      textComponent.Get() != shownLabel_) {
    ForceLabelUpdate();
  }
}

void InputField::ForceLabelUpdate() {
  Label* label = textComponent.Get();
  if (label) label->text = displayText();
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty());
  // Remembered even when there is no label, or a field without a textComponent would refresh in
  // every frame.
  shownText_ = text;
  shownAsterisk_ = asteriskChar;
  shownMasked_ = masked();
  shownLabel_ = label;
}

}  // namespace pelko
