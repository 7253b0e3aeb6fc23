#pragma once
// The on-screen log console. Managers append short lines about what they are doing; each
// line also goes to the platform log. The console is optional scene content: callers go
// through LogToConsole, which writes only when a console exists, and `useDebugLog` false
// switches everything off (not even the platform log line is written).
//
// Ownership: the manager owns the log text for the run; the panel, the text input and the
// slider are scene objects it refers to.
//
//   LogToConsole("SignIn Success");
//   if (auto* console = DebugLogManager::Instance.Get()) console->AddToLogText(true, "fresh");

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "shell/manager_singleton.h"

namespace pelko {

class DebugLogManager : public Manager<DebugLogManager> {
 public:
  bool useDebugLog = false;
  bool showDebugUI = false;
  Ref<GameObject> debugLog;

  // Appends "[date time] - text" and an empty line; with `reset` the log becomes that one
  // entry. The date is local time in the culture-neutral form (12/20/2026 02:30:32).
  void AddToLogText(bool reset, std::string_view text);
  void CleanText();

  // The whole log as it stands.
  [[nodiscard]] const std::string& logText() const { return logText_; }

  BOOST_DESCRIBE_CLASS(DebugLogManager, (),
                       (dontDestroyOnLoad, useDebugLog, showDebugUI, debugLog, CleanText), (), ())

 private:
  // Appending to one growing string is amortised O(entry): no rebuild of old text.
  std::string logText_;
};

// Appends one entry to the console when there is one; nothing otherwise.
void LogToConsole(std::string_view text);

}  // namespace pelko
