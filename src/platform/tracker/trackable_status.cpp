/*
 * Gives each focus mode a fixed text name, which the simulated tracker writes to its log.
 */
#include "platform/tracker/trackable_status.h"

namespace pelko {

std::string_view FocusModeName(FocusMode mode) {
  switch (mode) {
    case FocusMode::Normal:
      return "FOCUS_MODE_NORMAL";
    case FocusMode::TriggerAuto:
      return "FOCUS_MODE_TRIGGERAUTO";
    case FocusMode::ContinuousAuto:
      return "FOCUS_MODE_CONTINUOUSAUTO";
    case FocusMode::Infinity:
      return "FOCUS_MODE_INFINITY";
    case FocusMode::Macro:
      return "FOCUS_MODE_MACRO";
  }
  // Reached only by a value that matches no enumerator.
  return "FOCUS_MODE_UNKNOWN";
}

}  // namespace pelko
