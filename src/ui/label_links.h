#pragma once
// Makes the rich-text links of the label on the same object tappable: a click that lands on
// a <link="..."> stretch of the text, as the screen draws it now, tells onLinkClicked that
// link's id. A click beside the links does nothing (it goes no further either: the label
// took it). The label must be a raycast target to be hit.
//
//   auto& links = paragraph.AddComponent<LabelLinks>();
//   links.onLinkClicked.Add([](const std::string& address) { Open(address); });

#include <boost/describe.hpp>
#include <string>

#include "platform/engine/callback_list.h"
#include "platform/engine/engine.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class LabelLinks : public Behaviour, public IPointerClickHandler {
 public:
  CallbackList<std::string> onLinkClicked;

  void OnPointerClick(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(LabelLinks, (), (), (), ())
};

}  // namespace pelko
