#include "shell/debug_log_manager.h"

#include "platform/engine/local_time.h"
#include "platform/engine/log.h"

namespace pelko {

void DebugLogManager::AddToLogText(bool reset, std::string_view text) {
  if (!useDebugLog) return;
  std::string entry = "[" + FormatDateTime(LocalNow()) + "] - ";
  entry += text;
  entry += "\n\n";
  if (reset) logText_.clear();
  logText_ += entry;
  // The platform log is line-based and ends each line itself: the entry without its
  // trailing empty line.
  Log::Info("{}", std::string_view(entry).substr(0, entry.size() - 2));
}

void DebugLogManager::CleanText() {
  logText_.clear();
}

void LogToConsole(std::string_view text) {
  if (auto* console = DebugLogManager::Instance.Get()) console->AddToLogText(false, text);
}

}  // namespace pelko
