/*
 * Keeps one process-wide input state that InputFeed writes and Input reads. Keys and mouse buttons
 * share the same arrays, so a button is handled as a key throughout. Held state lasts across
 * frames, while edges, scroll and text gather until EndFrame clears them; the host therefore feeds
 * events, lets the frame read them, then calls EndFrame. There is no locking, so both sides belong
 * on one thread.
 */
#include "platform/input/input.h"

#include <array>

namespace pelko {

namespace {

// Count must stay the last enumerator, since it sizes the arrays that key values index.
constexpr auto kKeyCount = static_cast<std::size_t>(KeyCode::Count);

struct State {
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> wentDown{};
  std::array<bool, kKeyCount> wentUp{};
  Vec2 mouse;
  Vec2 previousMouse;
  Vec2 scroll;
  std::vector<Touch> touches;
  bool touchSupported = false;
  bool mouseHeldByTouch = false;  // button 0 is down because a finger is
  Gyroscope gyro;
  std::string text;
};

State& S() {
  static State state;
  return state;
}

std::size_t Index(KeyCode key) {
  return static_cast<std::size_t>(key);
}

KeyCode MouseKey(int button) {
  switch (button) {
    case 0:
      return KeyCode::Mouse0;
    case 1:
      return KeyCode::Mouse1;
    case 2:
      return KeyCode::Mouse2;
    default:
      return KeyCode::None;
  }
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  return S().down[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
  return S().wentDown[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
  return S().wentUp[Index(key)];
}
bool Input::GetMouseButton(int button) {
  return GetKey(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
  return GetKeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
  return GetKeyUp(MouseKey(button));
}
Vec2 Input::mousePosition() {
  return S().mouse;
}
Vec2 Input::mouseScrollDelta() {
  return S().scroll;
}

float Input::GetAxis(const std::string& name) {
  const State& s = S();
  if (name == "Mouse X") return s.mouse.x - s.previousMouse.x;
  if (name == "Mouse Y") return s.mouse.y - s.previousMouse.y;
  // Opposite keys cancel: both arrows held gives 1 - 1 = 0.
  const auto pair = [&s](KeyCode minus, KeyCode plus) {
    return (s.down[Index(plus)] ? 1.0f : 0.0f) - (s.down[Index(minus)] ? 1.0f : 0.0f);
  };
  if (name == "Horizontal") return pair(KeyCode::LeftArrow, KeyCode::RightArrow);
  if (name == "Vertical") return pair(KeyCode::DownArrow, KeyCode::UpArrow);
  return 0;
}

int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
  // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and throws
  // as well.
  return S().touches.at(static_cast<std::size_t>(index));
}
bool Input::touchSupported() {
  return S().touchSupported;
}
Gyroscope& Input::gyro() {
  return S().gyro;
}
const std::string& Input::inputString() {
  return S().text;
}

bool Input::shiftHeld() {
  return GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift);
}

bool Input::controlHeld() {
  return GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl);
}

void InputFeed::SetKey(KeyCode key, bool down) {
  State& s = S();
  const std::size_t i = Index(key);
  // A repeated report of the same state, such as keyboard auto-repeat, must not raise the edge
  // flag again. A press and release within one frame leaves both edges set and the key up.
  if (s.down[i] == down) return;
  s.down[i] = down;
  (down ? s.wentDown : s.wentUp)[i] = true;
}
void InputFeed::SetMouseButton(int button, bool down) {
  SetKey(MouseKey(button), down);
}
void InputFeed::SetMousePosition(Vec2 position) {
  S().mouse = position;
}
void InputFeed::AddScroll(Vec2 delta) {
  S().scroll = S().scroll + delta;
}
// As on a phone, the first finger also plays the primary mouse button: a tap is a press of
// button 0 at the finger, so code that listens for clicks hears taps too.
void InputFeed::SetTouches(std::vector<Touch> touches) {
  State& s = S();
  s.touches = std::move(touches);
  // An empty list counts as a lift, so the button comes up even when the finger vanishes without
  // an Ended touch.
  const bool lifted = s.touches.empty() || s.touches.front().phase == TouchPhase::Ended ||
                      s.touches.front().phase == TouchPhase::Canceled;
  if (!s.touches.empty()) s.mouse = s.touches.front().position;
  if (!s.touches.empty() && s.touches.front().phase == TouchPhase::Began) {
    SetKey(KeyCode::Mouse0, true);
    s.mouseHeldByTouch = true;
  } else if (lifted && s.mouseHeldByTouch) {
    // Without the mouseHeldByTouch test, a host sending empty lists each frame would release a
    // button held by a real mouse.
    SetKey(KeyCode::Mouse0, false);
    s.mouseHeldByTouch = false;
  }
}
void InputFeed::SetTouchSupported(bool supported) {
  S().touchSupported = supported;
}
void InputFeed::AddText(const std::string& utf8) {
  S().text += utf8;
}

void InputFeed::EndFrame() {
  State& s = S();
  s.wentDown.fill(false);
  s.wentUp.fill(false);
  s.scroll = {};
  s.text.clear();
  // "Mouse X" and "Mouse Y" measure from here: a move from 100 to 130 reads 30 in this frame, then
  // 0 if the pointer rests.
  s.previousMouse = s.mouse;
}

void InputFeed::Reset() {
  // Assigns into the same object, so references handed out by gyro() and inputString() stay valid
  // and see the defaults.
  S() = State{};
}

}  // namespace pelko
