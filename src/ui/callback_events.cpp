/*
 * Bounds-checks the position a scene gives before firing that list; an empty set ignores every
 * number.
 */
#include "ui/callback_events.h"

namespace pelko {

void CallbackEvents::EventCallback(int eventNumber) {
  if (eventNumber < 0 || static_cast<std::size_t>(eventNumber) >= eventList.size()) return;
  eventList[static_cast<std::size_t>(eventNumber)].Invoke();
}

}  // namespace pelko
