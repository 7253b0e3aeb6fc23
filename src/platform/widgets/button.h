#pragma once
// A push button: a click (press and release over it, no drag) invokes `onClick` while the
// button is interactable. Press() does the same from code.
//
//   button.onClick.AddListener(this, &Door::Open);

#include <boost/describe.hpp>

#include "platform/engine/event_list.h"
#include "platform/widgets/selectable.h"

namespace pelko {

class Button : public Selectable, public IPointerClickHandler {
 public:
  EventList<> onClick;

  // Invokes onClick when the button is active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(Button, (Selectable), (onClick, Press), (), ())
};

}  // namespace pelko
