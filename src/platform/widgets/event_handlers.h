#pragma once
// What the input event system tells widgets, and how it finds who to tell. A component
// takes part by implementing one or more handler interfaces; the event system calls the
// handlers of every active-and-enabled component on the target object. Pointer events go
// to the nearest object, from the one hit upwards, that has a handler for that event, so a
// drag that starts on a row of a scroll view reaches the ScrollRect above it.
//
//   class Swipe : public Behaviour, public IBeginDragHandler, public IDragHandler, ... {
//     void OnDrag(PointerEventData& data) override { last = data.delta; }
//   };

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace pelko {

struct BaseEventData {
  virtual ~BaseEventData() = default;
};

// One pointer (the mouse, or one finger) as the event system tracks it. Positions are
// screen pixels, origin bottom-left.
struct PointerEventData : BaseEventData {
  enum class InputButton { Left, Right, Middle };
  static constexpr int kMousePointerId = -1;  // touches use their finger id

  int pointerId = kMousePointerId;
  InputButton button = InputButton::Left;
  Vec2 position;
  Vec2 delta;          // movement since the previous frame
  Vec2 pressPosition;  // where the current press went down
  Vec2 scrollDelta;
  int clickCount = 0;    // presses in a row on the same object, 0.3 s apart at most
  double clickTime = 0;  // unscaled time of the last press
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // cleared by a handler to start dragging at once

  Ref<GameObject> pointerCurrentRaycast;  // the topmost object under the pointer
  Ref<GameObject> pointerEnter;           // the object the pointer is over
  Ref<GameObject> pointerPress;           // the object that took the press
  Ref<GameObject> rawPointerPress;        // the object hit by the press
  Ref<GameObject> pointerDrag;            // the object that takes the drag
  std::vector<Ref<GameObject>> hovered;   // every object entered
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& data) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& data) = 0;
};

// Delivery helpers.
struct ExecuteEvents {
  // True when the object has an active-and-enabled component implementing Handler.
  template <typename Handler>
  [[nodiscard]] static bool CanHandle(const GameObject& object) {
    for (const auto& component : object.components()) {
      if (dynamic_cast<Handler*>(component.get()) && component->isActiveAndEnabled()) return true;
    }
    return false;
  }

  // The object itself or its nearest ancestor that can handle the event, or null.
  template <typename Handler>
  [[nodiscard]] static GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* node = start; node; node = node->parent()) {
      if (CanHandle<Handler>(*node)) return node;
    }
    return nullptr;
  }

  // Calls `call(handler)` on each handling component of the object; true when any did.
  template <typename Handler, typename Call>
  static bool Execute(GameObject* target, Call call) {
    if (!target || !target->IsAlive()) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& component : target->components()) {
      if (dynamic_cast<Handler*>(component.get()) && component->isActiveAndEnabled()) {
        handlers.emplace_back(component.get());
      }
    }
    for (const Ref<Component>& ref : handlers) {
      // A handler may disable or destroy the others.
      if (Component* component = ref.Get(); component && component->isActiveAndEnabled()) {
        call(*dynamic_cast<Handler*>(component));
      }
    }
    return !handlers.empty();
  }

  // Delivers to the nearest handler from `start` upwards; returns that object or null.
  template <typename Handler, typename Call>
  static GameObject* ExecuteHierarchy(GameObject* start, Call call) {
    GameObject* target = GetEventHandler<Handler>(start);
    Execute<Handler>(target, call);
    return target;
  }
};

}  // namespace pelko
