#pragma once
// A numbered set of event lists that a scene fires by position:
// `EventCallback(2)` invokes the third list; a position outside the set does nothing.

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"

namespace pelko {

class CallbackEvents : public Behaviour {
 public:
  std::vector<EventList<>> eventList;

  void EventCallback(int eventNumber);

  BOOST_DESCRIBE_CLASS(CallbackEvents, (), (eventList, EventCallback), (), ())
};

}  // namespace pelko
