#pragma once
// Small builders for widget tests: a root canvas at the default screen size, rectangles
// placed in canvas units, and a pointer driven through the input state one frame at a time.

#include <initializer_list>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/widgets/event_system.h"
#include "platform/widgets/image.h"
#include "platform/widgets/rect_transform.h"
#include "platform/widgets/screen_size.h"
#include "platform/widgets/ui_canvas.h"

namespace pelko::testing {

inline GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  GameObject& root = GameObject::Create(name);
  root.AddComponent<RectTransform>();
  root.AddComponent<UiCanvas>().sortingOrder = sortingOrder;
  return root;
}

// A rectangle with its anchors at the parent's lower-left corner, so `area` reads as
// parent-local coordinates from that corner.
inline GameObject& MakeRect(const std::string& name, GameObject& parent, Rect area) {
  GameObject& object = GameObject::Create(name, &parent);
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0, 0};
  rect.sizeDelta = {area.width, area.height};
  rect.anchoredPosition = {area.x, area.y};
  return object;
}

inline GameObject& MakeImageRect(const std::string& name, GameObject& parent, Rect area) {
  GameObject& object = MakeRect(name, parent, area);
  object.AddComponent<Image>();
  return object;
}

inline RectTransform& RectOf(GameObject& object) {
  return dynamic_cast<RectTransform&>(object.transform());
}

// The mouse, frame by frame: each call writes the input state and steps one frame.
class Pointer {
 public:
  explicit Pointer(Engine& engine) : engine_(engine) { InputFeed::Reset(); }
  ~Pointer() { InputFeed::Reset(); }
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  void Step() {
    engine_.Step(Engine::kDefaultStep);
    InputFeed::EndFrame();
  }
  void MoveTo(Vec2 at) {
    InputFeed::SetMousePosition(at);
    Step();
  }
  void Press(Vec2 at) {
    InputFeed::SetMousePosition(at);
    InputFeed::SetMouseButton(0, true);
    Step();
  }
  void Release(Vec2 at) {
    InputFeed::SetMousePosition(at);
    InputFeed::SetMouseButton(0, false);
    Step();
  }
  void Click(Vec2 at) {
    Press(at);
    Release(at);
  }
  // Press at `from`, move in `steps` equal frames to `to`, keep holding.
  void DragTo(Vec2 from, Vec2 to, int steps) {
    Press(from);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      MoveTo(from + (to - from) * t);
    }
  }
  // Holds the keys down for a frame together ({LeftShift, Tab} is Shift+Tab), then lets go.
  void Keys(std::initializer_list<KeyCode> keys) {
    for (const KeyCode key : keys) InputFeed::SetKey(key, true);
    Step();
    for (const KeyCode key : keys) InputFeed::SetKey(key, false);
    Step();
  }
  void Type(const std::string& text) {
    InputFeed::AddText(text);
    Step();
  }
  void Scroll(Vec2 at, Vec2 delta) {
    InputFeed::SetMousePosition(at);
    InputFeed::AddScroll(delta);
    Step();
  }

 private:
  Engine& engine_;
};

}  // namespace pelko::testing
