#pragma once
// The input state of the current frame: keys, mouse, touches and the gyroscope. The host
// (desktop window, tour runner or test) writes it before each frame through InputFeed;
// game code reads it through Input. The phone's back button arrives as KeyCode::Escape.
//
//   if (Input::GetKey(KeyCode::Escape)) navigation.HistoryBack();
//   if (Input::touchCount() > 0) { Touch t = Input::GetTouch(0); ... }
//
//   InputFeed::SetKey(KeyCode::Escape, true);   // host side
//   engine.Step(dt);

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pelko {

enum class KeyCode {
  None,
  Escape,
  Return,
  Backspace,
  Delete,
  Tab,
  Space,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Home,
  End,
  PageUp,
  PageDown,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  // Letter keys, for shortcuts (select all, copy, cut, paste); letters typed as text
  // arrive through inputString.
  A,
  C,
  V,
  X,
  Mouse0,
  Mouse1,
  Mouse2,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

// The device's gyroscope. The desktop has none: tours (`gyro yaw pitch roll`) and the
// window's keys turn a simulated one through SetSimulatedGyroAngles (simulated_gyro.h).
struct Gyroscope {
  bool enabled = false;
  Quat attitude;  // device orientation, in the sensor's right-handed frame
  Vec3 rotationRate;
  bool compensateSensors = false;  // the platform corrects for the screen's orientation
};

struct Input {
  // Held down during this frame.
  static bool GetKey(KeyCode key);
  // Went down / up in this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();  // screen pixels, origin bottom-left
  static Vec2 mouseScrollDelta();
  // "Mouse X", "Mouse Y" (pointer movement this frame), "Horizontal", "Vertical" (arrows).
  static float GetAxis(const std::string& name);
  static int touchCount();
  static Touch GetTouch(int index);
  static bool touchSupported();
  static Gyroscope& gyro();
  // Text typed this frame (UTF-8), for the focused input field.
  static const std::string& inputString();
  // Either Shift / either Control key held down.
  static bool shiftHeld();
  static bool controlHeld();
};

// Host side. Keys and buttons stay down until released; per-frame values (typed text,
// scroll, "went down/up") are cleared by EndFrame, which the engine's input hook calls
// after the frame.
struct InputFeed {
  static void SetKey(KeyCode key, bool down);
  static void SetMouseButton(int button, bool down);
  static void SetMousePosition(Vec2 position);
  static void AddScroll(Vec2 delta);
  // The touches of this frame (touch_tracker.h makes them from finger events). The first
  // one also moves the pointer and presses or releases mouse button 0.
  static void SetTouches(std::vector<Touch> touches);
  static void SetTouchSupported(bool supported);
  static void AddText(const std::string& utf8);
  static void EndFrame();
  static void Reset();
};

}  // namespace pelko
