#pragma once
// Turns a drag on one UI element into a swipe: when the drag ends, the pointer's movement in
// the last drag event (pixels per event, not the distance travelled) picks one of four event
// lists, so a quick flick counts and a slow push that stops before release does not. Its
// larger axis decides; a movement shorter than `dragThreshold` on that axis (or exactly
// diagonal) invokes nothing. A click without a drag invokes onPointerClick.
//
//   detection.onSwipeLeft.AddListener(this, &PostView::NextPost);

#include <boost/describe.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/event_list.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class SwipeEventDetection : public Behaviour,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler,
                            public IPointerClickHandler {
 public:
  bool useDebug = false;
  Vec2 dragBegin;
  Vec2 drag;
  float dragThreshold = 5;
  EventList<> onPointerClick;
  EventList<> onSwipeLeft;
  EventList<> onSwipeRight;
  EventList<> onSwipeTop;
  EventList<> onSwipeDown;

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;

  void CheckSwipeDirection();
  [[nodiscard]] bool IsHorizontal() const;
  [[nodiscard]] bool IsVertical() const;

  BOOST_DESCRIBE_CLASS(SwipeEventDetection, (),
                       (useDebug, dragThreshold, onPointerClick, onSwipeLeft, onSwipeRight,
                        onSwipeTop, onSwipeDown),
                       (), ())

 private:
  void DebugLog(const char* text) const;
};

}  // namespace pelko
