#pragma once
// The clipboard of copy, cut and paste in input fields. While the window is up (SDL's video
// subsystem is running) it is the desktop's clipboard, shared with other programs;
// otherwise (headless runs, tests) a process-wide one, so that copy and paste still work
// inside the app.
//
//   Clipboard::SetText("lectora@pelko.example");
//   std::string pasted = Clipboard::GetText();

#include <string>

namespace pelko {

struct Clipboard {
  static void SetText(const std::string& text);
  [[nodiscard]] static std::string GetText();
};

}  // namespace pelko
