/*
 * Polls the input state once per Update and turns it into handler calls on the objects under each
 * pointer. Each pointer has an entry in pointers_ that carries its press, drag and hover state
 * from frame to frame; ProcessPress runs first, then hover, then drag and, for the mouse, scroll.
 * Handlers can disable this system in the middle of that, so the steps check isActiveAndEnabled
 * between deliveries, and processing_ keeps OnDisable from emptying the map while it is in use.
 * Keyboard handling comes last and works on the selection that the pointer steps left behind.
 */
#include "platform/widgets/event_system.h"

#include <algorithm>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/widgets/keyboard_navigation.h"
#include "platform/widgets/pointer_raycaster.h"
#include "platform/widgets/ui_raycaster.h"

namespace pelko {

namespace {
std::vector<EventSystem*>& AllSystems() {
  static std::vector<EventSystem*> systems;
  return systems;
}
// Starts at 1 because a stamp of 0 marks a system that has not been enabled yet.
std::uint64_t nextStamp = 1;
constexpr double kDoubleClickSeconds = 0.3;

// An object counts as its own ancestor here, so a parent and its child give the parent. Null when
// either is null or they share no root.
GameObject* CommonAncestor(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent()) {
    for (GameObject* y = b; y; y = y->parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::Current() {
  EventSystem* best = nullptr;
  for (EventSystem* system : AllSystems()) {
    // Disabling does not reset the stamp, so hiding the newest system does not hand input to an
    // older one.
    if (!system->IsAlive() || system->enabledStamp_ == 0) continue;
    if (!best || system->enabledStamp_ > best->enabledStamp_) best = system;
  }
  return best;
}

EventSystem::~EventSystem() {
  std::erase(AllSystems(), this);
}

void EventSystem::Awake() {
  AllSystems().push_back(this);
}

void EventSystem::OnEnable() {
  enabledStamp_ = nextStamp++;
}

void EventSystem::Start() {
  if (GameObject* first = firstSelectedGameObject.Get()) SetSelectedGameObject(first);
}

void EventSystem::OnDisable() {
  for (auto& [id, data] : pointers_) EndPointer(data);
  // A handler may hide the event system while Update walks the pointers: forget them
  // once that walk is over.
  if (processing_) {
    forgetPointers_ = true;
  } else {
    pointers_.clear();
  }
  SetSelectedGameObject(nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selecting_) {
    Log::Warning("SetSelectedGameObject called while already selecting; ignored");
    return;
  }
  // Cleared even when the object stays the same, so selecting it again from code ends its keyboard
  // selection.
  keyboardSelection_ = false;
  if (currentSelected_.Get() == selected) return;
  selecting_ = true;
  BaseEventData data;
  // Deselect handlers run while currentSelected_ still names the old object; select handlers
  // already see the new one.
  ExecuteEvents::Execute<IDeselectHandler>(currentSelected_.Get(),
                                           [&](IDeselectHandler& h) { h.OnDeselect(data); });
  currentSelected_ = selected;
  ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
  selecting_ = false;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  // The answer points into the map. A touch's entry is erased on release, so callers should not
  // keep it.
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](const auto& entry) { return entry.second.pointerEnter.Get() != nullptr; });
}

void EventSystem::Update() {
  if (Current() != this) return;
  processing_ = true;
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else {
    ProcessMouse();
  }
  processing_ = false;
  // Carries out the clearing that OnDisable put off, now that no reference into the map is in use.
  if (forgetPointers_) pointers_.clear();
  forgetPointers_ = false;
  if (isActiveAndEnabled()) ProcessKeyboard();
}

void EventSystem::ProcessKeyboard() {
  if (Input::GetKeyDown(KeyCode::Tab)) {
    if (Selectable* next = NextInTabOrder(currentSelected_.Get(), Input::shiftHeld())) {
      SetSelectedGameObject(&next->gameObject());
      // SetSelectedGameObject lowers the flag, so it can only be raised after that call.
      keyboardSelection_ = currentSelected_.Get() == &next->gameObject();
    }
    return;
  }
  GameObject* selected = currentSelected_.Get();
  // A selection made by pointer or from code does not react to Return or Space.
  if (!keyboardSelection_ || !selected) return;
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) {
    ActivateWithKeyboard(*selected);
  }
}

void EventSystem::ProcessMouse() {
  // Asked before operator[] creates the entry. A mouse first seen at (540, 960) then gets a zero
  // delta, not a jump from the origin.
  const bool fresh = !pointers_.contains(PointerEventData::kMousePointerId);
  PointerEventData& data = pointers_[PointerEventData::kMousePointerId];
  const Vec2 position = Input::mousePosition();
  data.delta = fresh ? Vec2{} : position - data.position;
  data.position = position;
  data.scrollDelta = Input::mouseScrollDelta();
  GameObject* hit = PointerRaycaster::RaycastAll(position);
  data.pointerCurrentRaycast = hit;

  ProcessPress(data, hit, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  if (!isActiveAndEnabled()) return;
  HandleEnterExit(data, hit);
  if (Input::GetMouseButton(0) && isActiveAndEnabled()) ProcessDrag(data);
  if (isActiveAndEnabled()) ProcessScroll(data, hit);
}

void EventSystem::ProcessTouches() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch touch = Input::GetTouch(i);
    const bool pressed = touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    const bool fresh = !pointers_.contains(touch.fingerId);
    PointerEventData& data = pointers_[touch.fingerId];
    data.pointerId = touch.fingerId;
    data.delta = fresh || pressed ? Vec2{} : touch.position - data.position;
    data.position = touch.position;
    data.scrollDelta = {};
    GameObject* hit = PointerRaycaster::RaycastAll(touch.position);
    data.pointerCurrentRaycast = hit;
    // A finger not tracked yet counts as pressed even if its first phase seen is not Began, so its
    // press state is set up.
    ProcessPress(data, hit, pressed || fresh, released, true);
    if (!isActiveAndEnabled()) return;
    if (released) {
      // ProcessPress has already sent the exits. `data` refers to the erased entry from here on,
      // so the loop moves on without touching it.
      pointers_.erase(touch.fingerId);
      continue;
    }
    HandleEnterExit(data, hit);
    if (!isActiveAndEnabled()) return;
    ProcessDrag(data);
    if (!isActiveAndEnabled()) return;
  }
}

// Runs the press half and then the release half, so a press and release within one frame still
// gives a full click.
void EventSystem::ProcessPress(PointerEventData& data, GameObject* hit, bool pressed, bool released,
                               bool isTouch) {
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    DeselectIfSelectionChanged(hit);
    // A finger has no hover before it lands, so enter is delivered ahead of down.
    if (isTouch) HandleEnterExit(data, hit);
    if (!isActiveAndEnabled()) return;

    GameObject* pressedObject = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no down handler in the hierarchy, the click handler takes the press, so an object that
    // only handles clicks still works.
    if (!pressedObject) pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const double now = Time::unscaledTime();
    if (pressedObject && pressedObject == data.pointerPress.Target() &&
        now - data.clickTime < kDoubleClickSeconds) {
      ++data.clickCount;
    } else {
      data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressedObject;
    data.rawPointerPress = hit;
    // Fixed at press time, so the drag stays with this object when the pointer leaves it.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    // Sent before any movement, and after useDragThreshold was reset, so a handler can clear that
    // flag for this press.
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.Get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
  if (!released || !isActiveAndEnabled()) return;

  // Goes to the object that took the press, wherever the pointer is now.
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (!isActiveAndEnabled()) return;
  // Looked up from the object under the release, so pressing one child of a button and releasing
  // over another can still click the button.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (GameObject* pressedObject = data.pointerPress.Get();
      pressedObject && pressedObject == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(
        pressedObject, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                            [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  data.pointerDrag = nullptr;
  if (isTouch) HandleEnterExit(data, nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* dragged = data.pointerDrag.Get();
  if (!dragged) return;
  const bool moving = data.delta.x != 0 || data.delta.y != 0;
  if (moving && !data.dragging) {
    // Measured from the press and not from the last frame, so slow movement adds up. With a
    // threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
    const Vec2 travelled = data.position - data.pressPosition;
    const auto threshold = static_cast<float>(pixelDragThreshold);
    if (!data.useDragThreshold || travelled.Length() >= threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(dragged,
                                                [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
      // A drag is not a click; whoever took the press hears it end.
      data.eligibleForClick = false;
      // For a button in a scroll view, the button hears up now and is forgotten, so the release
      // sends it nothing more. When one object has both press and drag, it keeps the press and
      // hears up on release.
      if (GameObject* pressedObject = data.pointerPress.Get(); pressedObject != dragged) {
        ExecuteEvents::Execute<IPointerUpHandler>(
            pressedObject, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
      }
    }
  }
  // The frame that begins a drag also delivers its first move. The target is read again because
  // the begin handler may have destroyed it.
  if (data.dragging && moving) {
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(),
                                         [&](IDragHandler& h) { h.OnDrag(data); });
  }
}

void EventSystem::ProcessScroll(PointerEventData& data, GameObject* hit) {
  if (data.scrollDelta.x == 0 && data.scrollDelta.y == 0) return;
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit,
                                                  [&](IScrollHandler& h) { h.OnScroll(data); });
}

// Leaving for nothing, or arriving from nothing, exits everything in `hovered`. Otherwise only the
// branches below the common ancestor change: moving between two rows of one panel sends the panel
// neither exit nor enter.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.Get();
  if (!newEnter || !old) {
    std::vector<Ref<GameObject>> hovered;
    // Emptied before the handlers run, so one that disables this system, which ends the pointer
    // through here again, causes no second round of exits.
    hovered.swap(data.hovered);
    for (const Ref<GameObject>& each : hovered) {
      ExecuteEvents::Execute<IPointerExitHandler>(
          each.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    data.pointerEnter = nullptr;
    old = nullptr;
    if (!newEnter) return;
  }
  if (old == newEnter) return;
  GameObject* common = old ? CommonAncestor(old, newEnter) : nullptr;
  for (GameObject* node = old; node && node != common; node = node->parent()) {
    ExecuteEvents::Execute<IPointerExitHandler>(
        node, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    std::erase(data.hovered, Ref<GameObject>(node));
  }
  data.pointerEnter = newEnter;
  for (GameObject* node = newEnter; node && node != common; node = node->parent()) {
    ExecuteEvents::Execute<IPointerEnterHandler>(
        node, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    data.hovered.emplace_back(node);
  }
}

// Pressing the selected object or a child that leads up to it keeps the selection; pressing
// elsewhere, or on nothing, clears it. The new selection is not made here.
void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
  GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
  if (selectable != currentSelected_.Get()) SetSelectedGameObject(nullptr);
}

// Ends a press without a click: up, then end-drag if one had begun, then the exits.
void EventSystem::EndPointer(PointerEventData& data) {
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                            [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                            [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.dragging = false;
  data.pointerPress = nullptr;
  data.pointerDrag = nullptr;
  HandleEnterExit(data, nullptr);
}

}  // namespace pelko
