#pragma once
// The on-screen log console. Managers append short lines about what they are doing; each
// line also goes to the platform log. The console is optional scene content: callers go
// through LogToConsole, which writes only when a console exists, and `useDebugLog` false
// switches everything off (not even the platform log line is written). The panel can be
// shown, hidden and cleared, its text size follows a slider, and its height grows to
// almost the whole screen or shrinks back in a 1.1 s animation.
//
// Ownership: the log text lives in the text input's `text` (or, without one, in the
// manager) for the run; the panel, the text input and the slider are scene objects the
// manager refers to.
//
//   LogToConsole("SignIn Success");
//   if (auto* console = DebugLogManager::Instance.Get()) console->MinimizeMaximize(true);

#include <boost/describe.hpp>
#include <string>
#include <string_view>

#include "platform/widgets/input_field.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/slider.h"
#include "shell/manager_singleton.h"

namespace pelko {

class DebugLogManager : public Manager<DebugLogManager> {
 public:
  bool useDebugLog = false;
  bool showDebugUI = false;
  Ref<GameObject> debugLog;
  Ref<InputField> inputField;
  Ref<RectTransform> inputFieldScrollView;  // taken from inputField when started
  bool isResizing = false;
  Ref<Slider> textSizer;
  Ref<GameObject> uiOpenButton;

  // Appends "[date time] - text" and an empty line; with `reset` the log becomes that one
  // entry. The date is local time in the culture-neutral form (12/20/2026 02:30:32).
  void AddToLogText(bool reset, std::string_view text);
  void ShowDebugLog(bool show);
  void CloseButton();
  void CleanText();
  void ChangeTextSize(float size);
  // Animates the text input's height to the screen height - 100 (or 500) over 1.1 s;
  // ignored while a resize runs.
  void MinimizeMaximize(bool Maximize);
  void ResizeHeight();

  // The whole log as it stands.
  [[nodiscard]] const std::string& logText() const;

  BOOST_DESCRIBE_CLASS(DebugLogManager, (),
                       (dontDestroyOnLoad, useDebugLog, showDebugUI, debugLog, inputField,
                        inputFieldScrollView, isResizing, textSizer, uiOpenButton, ShowDebugLog,
                        CloseButton, CleanText, ChangeTextSize, MinimizeMaximize, ResizeHeight),
                       (), ())

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  [[nodiscard]] std::string& Text();
  Routine ResizeProcess(bool maximize);
  Routine ResizeHeightLater();

  // Used only while there is no text input to hold the log.
  std::string ownText_;
};

// Appends one entry to the console when there is one; nothing otherwise.
void LogToConsole(std::string_view text);
// The same, but without a console the platform log gets the developer warning that it is
// missing ("You Need the DebugLogManager In the Scene :'(").
void DebugLine(std::string_view text);

}  // namespace pelko
