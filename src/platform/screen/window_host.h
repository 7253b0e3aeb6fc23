#pragma once
// The desktop window: shows the framebuffer scaled to fit a window shaped like the phone's
// screen (letterboxed when the window is resized) and turns the window's events into the
// input state. The mouse is the pointer (window points → screen pixels, origin
// bottom-left), fingers on a touch screen are touches (several at once, the first also the
// pointer), the wheel scrolls, typed text goes to Input::inputString for the focused
// input field, Escape (and the Android back key) is the phone's back button, the editing
// and arrow keys are keys. Closing the window ends the app.
//
//   Result<std::unique_ptr<WindowHost>> window = WindowHost::Open(display.canvas(), "Pelko");
//   while (!(*window)->closed()) {
//     (*window)->PumpEvents();
//     engine.Step(pacer.Tick());
//     InputFeed::EndFrame();
//     (*window)->Present();
//     pacer.Pace();
//   }
//
// The window owns its SDL window and renderer; it must go before the canvas it shows.
// Frame-loop thread only.

#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/result.h"
#include "platform/input/touch_tracker.h"
#include "platform/screen/canvas.h"

struct SDL_TouchFingerEvent;

namespace pelko {

// Where a window point lands on the screen: the screen is letterboxed into the window at
// the largest scale that fits; the result is in screen pixels, origin bottom-left, y up.
[[nodiscard]] Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 screenSize);
// The letterbox: where the screen goes in the window, from the window's top-left corner.
[[nodiscard]] Rect LetterboxIn(Vec2 windowSize, Vec2 screenSize);
// The window size for a screen on a display: the screen scaled down (never up) to 90% of
// the display's usable area, keeping its shape.
[[nodiscard]] Vec2 FitWindowSize(Vec2 screenSize, Vec2 usableDisplay);

class WindowHost {
 public:
  // Fails (naming SDL's reason) when no display can be opened.
  [[nodiscard]] static Result<std::unique_ptr<WindowHost>> Open(Canvas& canvas, std::string title);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Reads every waiting event into the input state.
  void PumpEvents();
  // Shows the framebuffer as it is now.
  void Present();
  [[nodiscard]] bool closed() const { return closed_; }
  // Closes as the window's close button does (the next PumpEvents sees it).
  void RequestClose();
  // While a tour drives the app, the real pointer and keys are not read, so they cannot
  // disturb the scripted input.
  void SetReadsUserInput(bool reads) { readsUserInput_ = reads; }
  // Where the screen is drawn on the desktop now: the letterbox, in desktop points from the
  // desktop's top-left corner (for windows laid over the app, like the web view's).
  [[nodiscard]] Rect ScreenAreaOnDesktop() const;
  // Whether the renderer waits for the display's refresh on Present.
  [[nodiscard]] bool vsync() const { return vsync_; }

 private:
  struct Sdl;
  WindowHost(Canvas& canvas, std::unique_ptr<Sdl> sdl);
  [[nodiscard]] Vec2 ToScreen(int x, int y) const;
  void FeedFinger(const SDL_TouchFingerEvent& finger);

  Canvas& canvas_;
  std::unique_ptr<Sdl> sdl_;
  bool closed_ = false;
  TouchTracker touches_;  // the touch screen's fingers, handed to the input each frame
  bool readsUserInput_ = true;
  bool vsync_ = false;
};

}  // namespace pelko
