#pragma once
// Types a label's text out one character at a time, and erases it backwards before typing
// a new one (the section header's title change, the loader box's title). Works with a
// plain label or a rich-text label; when both are set the plain one wins.
//
//   writer->StartDeleteAndRewriteText("Noticias", true);  // erase, then type "Noticias"
//   writer->SetTextAndWrite("Cargando", false);          // type from scratch
//
// Characters are whole code points: typing never shows half of a multi-byte character.
// Markup is typed like any other characters.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"
#include "platform/widgets/label.h"

namespace pelko {

class AutoTextWriter : public Behaviour {
 public:
  Ref<Label> textLabel;          // plain label
  Ref<RichLabel> richTextLabel;  // rich-text label
  std::string initText;
  std::string currentText;
  bool startOnEnable = true;
  float writerTextStartDelay = 1;
  float writerTextDelay = 0.05f;  // 0 or less: one character per frame
  float removeTextDelay = 0.05f;

  void SetTextAndWrite(std::string text, bool canStartOnEnable);
  void StartDeleteAndRewriteText(std::string toWriteText, bool useAnimation);
  void StartDeleteAndRewriteTextAnimated(std::string toWriteText);
  void StartWriterText();

  [[nodiscard]] std::string GetText() const;
  void SetText(std::string text);
  void AddText(const std::string& text);

  BOOST_DESCRIBE_CLASS(AutoTextWriter, (),
                       (textLabel, richTextLabel, initText, currentText, startOnEnable,
                        writerTextStartDelay, writerTextDelay, removeTextDelay, SetTextAndWrite,
                        StartDeleteAndRewriteText, StartDeleteAndRewriteTextAnimated,
                        StartWriterText, SetText),
                       (), ())

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine WriterTextProcess();
  Routine DeleteAndRewriteProcess(std::string toWriteText, bool useAnimation);
  [[nodiscard]] Label* ShownLabel() const;

  RoutineHandle writing_;
  RoutineHandle erasing_;
};

}  // namespace pelko
