#pragma once
// Buttons of the shell showcase scene: each opens one kind of dialog with fixed texts and
// writes the answer into a label, so that a tour (and a person) can try every dialog.

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/engine.h"

namespace pelko {

class Label;

class DialogShowcase : public Behaviour {
 public:
  Ref<Label> answerText;

  void ShowAlert();
  void AskQuestion();
  void AskAmount();
  void AskOption();
  void OpenLoader();
  void CloseLoader();
  void Log(const std::string& text);

  BOOST_DESCRIBE_CLASS(DialogShowcase, (),
                       (answerText, ShowAlert, AskQuestion, AskAmount, AskOption, OpenLoader,
                        CloseLoader, Log),
                       (), ())

 private:
  void Listen();
  void OnAnswer(bool isYes);
  Routine CloseLoaderLater();
  bool askingAmount_ = false;
  bool askingOption_ = false;
};

}  // namespace pelko
