#pragma once
// The input event system: turns the frame's input state into pointer events for widgets
// and keeps the current selection. Only the platform's current event system (the most
// recently enabled one still alive) processes input, in its Update — after the host wrote
// the input state. While its object is hidden it processes nothing, so no widget takes
// input; hiding it also ends every press and drag in progress and clears the selection.
//
// Pointers: the touches when there are any, otherwise the mouse (button 0 presses and
// drags; the wheel scrolls). Per pointer and frame: hover enter/exit, down on press,
// up and click on release (click only when released over the object that took the press
// and no drag began), begin-drag once the pointer moved `pixelDragThreshold` pixels from
// the press, drag on each move, end-drag on release, scroll on wheel movement.
//
//   InputFeed::SetMousePosition({540, 960});
//   InputFeed::SetMouseButton(0, true);
//   engine.Step(dt); InputFeed::EndFrame();    // press
//   InputFeed::SetMouseButton(0, false);
//   engine.Step(dt); InputFeed::EndFrame();    // release: the button's onClick runs
//
//   if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(nullptr);
//
// Keyboard: Tab and Shift+Tab move the selection through the tab order
// (keyboard_navigation.h); Return or Space then presses the button or flips the toggle so
// reached. A selection reached that way is a keyboard selection until the selection next
// changes; the screen draws a focus ring round it.

#include <boost/describe.hpp>
#include <map>

#include "platform/engine/component.h"
#include "platform/widgets/event_handlers.h"

namespace pelko {

class EventSystem : public Behaviour {
 public:
  int pixelDragThreshold = 10;
  Ref<GameObject> firstSelectedGameObject;  // selected when the system starts

  // The most recently enabled event system that is still alive (hidden or not), or null.
  [[nodiscard]] static EventSystem* Current();

  [[nodiscard]] GameObject* currentSelectedGameObject() const { return currentSelected_.Get(); }
  // Deselects the old object and selects the new one (null clears the selection). A call
  // made from inside a select or deselect handler is refused with a warning.
  void SetSelectedGameObject(GameObject* selected);
  [[nodiscard]] bool alreadySelecting() const { return selecting_; }
  // The selection was reached with Tab (and has not changed since).
  [[nodiscard]] bool keyboardSelection() const { return keyboardSelection_; }

  // The pointer the event system is tracking under this id, or null.
  [[nodiscard]] const PointerEventData* Pointer(int pointerId) const;
  // True when any pointer is over a UI object.
  [[nodiscard]] bool IsPointerOverGameObject() const;

  ~EventSystem() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ProcessMouse();
  void ProcessKeyboard();
  void ProcessTouches();
  void ProcessPress(PointerEventData& data, GameObject* hit, bool pressed, bool released,
                    bool isTouch);
  void ProcessDrag(PointerEventData& data);
  void ProcessScroll(PointerEventData& data, GameObject* hit);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* hit);
  void EndPointer(PointerEventData& data);

  Ref<GameObject> currentSelected_;
  bool selecting_ = false;
  bool keyboardSelection_ = false;
  bool processing_ = false;
  bool forgetPointers_ = false;
  std::uint64_t enabledStamp_ = 0;
  std::map<int, PointerEventData> pointers_;

  BOOST_DESCRIBE_CLASS(EventSystem, (),
                       (pixelDragThreshold, firstSelectedGameObject, SetSelectedGameObject), (), ())
};

}  // namespace pelko
