#pragma once
// The app's screen: the framebuffer, the renderer that draws the user interface into it
// every frame, and screen capture. Creating one for an engine sets the widgets' screen size
// to the framebuffer's (so layout and hit testing agree with the picture) and gives the
// labels the real fonts' measurer while it lives (the size and measurer before come back
// when it goes). It adds two frame hooks: FrameHook::Draw draws the UI trees,
// FrameHook::EndOfFrame serves the capture requests of that frame. The window host shows
// the same framebuffer. One display is current at a time (the last one made, like the
// engine); it must be destroyed before its engine.
//
// Capture: RequestCapture hands the frame's finished picture to a callback at the end of
// the frame; CaptureNow reads the framebuffer as it is (from an end-of-frame routine that
// is the frame just drawn). Either gives a new RGB24 texture of the whole screen, rows top
// to bottom; save it with SaveTexture (media/texture_io.h).
//
//   ScreenDisplay display(engine);                   // 1080 × 1920
//   display.RequestCapture([](TexturePtr shot) {
//     if (Status saved = SaveTexture(*shot, "shot.png", ImageFormat::Png); !saved) ...
//   });
//   engine.Step(Engine::kDefaultStep);               // drawn, then captured
//
//   // Game code, inside a routine after co_await EndOfFrame():
//   if (ScreenDisplay* screen = ScreenDisplay::Current()) photo = screen->CaptureNow();

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/texture.h"
#include "platform/screen/canvas.h"
#include "platform/screen/screen_backdrop.h"
#include "platform/screen/ui_renderer.h"
#include "platform/widgets/text_measurer.h"

namespace pelko {

class ScreenDisplay {
 public:
  using CaptureCallback = std::function<void(TexturePtr)>;

  explicit ScreenDisplay(Engine& engine, int width = Canvas::kDefaultWidth,
                         int height = Canvas::kDefaultHeight);
  ~ScreenDisplay();
  ScreenDisplay(const ScreenDisplay&) = delete;
  ScreenDisplay& operator=(const ScreenDisplay&) = delete;

  // Null when no display exists.
  [[nodiscard]] static ScreenDisplay* Current();

  [[nodiscard]] Canvas& canvas() { return canvas_; }
  [[nodiscard]] UiRenderer& renderer() { return renderer_; }
  // How many frames were drawn.
  [[nodiscard]] std::uint64_t framesDrawn() const { return framesDrawn_; }

  // The callback runs at the end of the current frame (or of the next one when this frame's
  // end has passed), after every draw of that frame.
  void RequestCapture(CaptureCallback callback);
  [[nodiscard]] TexturePtr CaptureNow();

  // What is drawn under the UI (the 3D frame); the display owns it. Null: a plain colour.
  void SetBackdrop(std::unique_ptr<ScreenBackdrop> backdrop);
  [[nodiscard]] ScreenBackdrop* backdrop() const { return backdrop_.get(); }

  // Draws the UI trees now (the Draw hook does this every frame).
  void DrawNow();

  // With nobody looking at the screen (headless runs), frames are drawn only when a capture
  // wants them; a capture then sees exactly what an every-frame draw would have shown.
  void SetDrawOnlyForCaptures(bool on) { drawOnlyForCaptures_ = on; }
  // The texts the last completed frame shows, drawing it first when it was skipped.
  [[nodiscard]] const std::vector<VisibleText>& VisibleTextsNow();

 private:
  void ServeCaptures();
  void DrawIfThisFrameIsNotDrawn();

  Engine& engine_;
  ScopedTextMeasurer fonts_;
  std::array<int, 2> previousScreen_;  // the screen size before this display set its own
  Canvas canvas_;
  UiRenderer renderer_;
  Engine::HookToken drawHook_ = 0;
  Engine::HookToken endHook_ = 0;
  std::vector<CaptureCallback> captures_;
  std::uint64_t framesDrawn_ = 0;
  bool drawOnlyForCaptures_ = false;
  std::int64_t drawnFrame_ = -1;  // the engine frame the framebuffer shows
  ScreenDisplay* previous_ = nullptr;
  std::unique_ptr<ScreenBackdrop> backdrop_;
};

}  // namespace pelko
