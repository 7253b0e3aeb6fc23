/*
 * Types text into a label one character at a time and can erase it again before typing a
 * replacement. currentText holds the text being typed or erased, and initText the text that each
 * enable starts over from. Typing and erasing are separate coroutines with their own handles;
 * starting to type stops both, and disabling the object does too.
 */
#include "ui/auto_text_writer.h"

#include <typeinfo>

#include "platform/widgets/utf8.h"

namespace pelko {

namespace {
// A label whose type is exactly Label (a rich-text label derives from it).
Label* PlainLabelOn(const GameObject& object) {
  // A dynamic_cast-style lookup would also accept the rich-text label, so the exact type is
  // compared.
  for (Label* label : object.GetComponents<Label>()) {
    if (typeid(*label) == typeid(Label)) return label;
  }
  return nullptr;
}
}  // namespace

void AutoTextWriter::Awake() {
  if (!textLabel || !richTextLabel) {
    textLabel = PlainLabelOn(gameObject());
    richTextLabel = gameObject().GetComponent<RichLabel>();
  }
}

void AutoTextWriter::OnEnable() {
  // Captured only while empty, so a later enable retypes the full text and not whatever part the
  // label was showing.
  if (initText.empty()) initText = GetText();
  currentText = initText;
  SetText("");
  if (startOnEnable) StartWriterText();
}

void AutoTextWriter::OnDisable() {
  StopRoutine(writing_);
  StopRoutine(erasing_);
}

// The plain label wins when both are set; with neither, reads give an empty string and writes do
// nothing.
Label* AutoTextWriter::ShownLabel() const {
  if (Label* plain = textLabel.Get()) return plain;
  return richTextLabel.Get();
}

std::string AutoTextWriter::GetText() const {
  const Label* label = ShownLabel();
  return label ? label->GetText() : std::string();
}

void AutoTextWriter::SetText(std::string text) {
  if (Label* label = ShownLabel()) label->SetText(std::move(text));
}

void AutoTextWriter::AddText(const std::string& text) {
  if (Label* label = ShownLabel()) label->SetText(label->GetText() + text);
}

void AutoTextWriter::SetTextAndWrite(std::string text, bool canStartOnEnable) {
  // Copied first, because the next line moves text away.
  initText = text;
  currentText = std::move(text);
  startOnEnable = canStartOnEnable;
  SetText("");
  StartWriterText();
}

void AutoTextWriter::StartWriterText() {
  if (!gameObject().activeInHierarchy()) return;
  StopRoutine(erasing_);
  StopRoutine(writing_);
  writing_ = StartRoutine(WriterTextProcess());
}

Routine AutoTextWriter::WriterTextProcess() {
  co_await WaitForSeconds(writerTextStartDelay);
  // Split by character, not byte, so an accented letter is never shown half written; the list is
  // fixed before typing begins.
  const std::vector<std::string> characters = Utf8Split(currentText);
  for (const std::string& character : characters) {
    AddText(character);
    if (writerTextDelay > 0) {
      co_await WaitForSeconds(writerTextDelay);
    } else {
      // Without a delay the text still appears one character per frame.
      co_await NextFrame();
    }
  }
}

void AutoTextWriter::StartDeleteAndRewriteText(std::string toWriteText, bool useAnimation) {
  if (!gameObject().activeInHierarchy()) return;
  StopRoutine(erasing_);
  erasing_ = StartRoutine(DeleteAndRewriteProcess(std::move(toWriteText), useAnimation));
}

void AutoTextWriter::StartDeleteAndRewriteTextAnimated(std::string toWriteText) {
  StartDeleteAndRewriteText(std::move(toWriteText), true);
}

// An empty toWriteText makes this an erase only.
Routine AutoTextWriter::DeleteAndRewriteProcess(std::string toWriteText, bool useAnimation) {
  if (useAnimation) {
    const std::size_t count = Utf8Length(currentText);
    for (std::size_t i = 0; i < count; ++i) {
      // Cuts at the byte offset of the last character: "año" is 4 bytes, its last character starts
      // at byte 3, so "añ" remains.
      currentText.resize(Utf8Offset(currentText, Utf8Length(currentText) - 1));
      SetText(currentText);
      co_await WaitForSeconds(removeTextDelay);
    }
  } else {
    SetText("");
  }
  co_await NextFrame();
  // Typing the new text stops the old typing routine; this routine ends right after.
  if (!toWriteText.empty()) SetTextAndWrite(std::move(toWriteText), false);
}

}  // namespace pelko
