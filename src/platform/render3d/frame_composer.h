#pragma once
// Puts the 3D scene under the user interface: the screen's backdrop (screen_backdrop.h)
// that renders every enabled camera into the framebuffer before the UI is drawn over it.
// Cameras install it on the current screen when they come on, so a scene with a camera
// shows 3D without any set-up; with no camera on it draws nothing and the UI frame costs
// what it cost before (no GL context is even made).
//
//   FrameComposer::EnsureOnCurrentScreen();           // done by Camera::OnEnable
//   if (FrameComposer* composer = FrameComposer::OnCurrentScreen())
//     Log::Info("{} triangles", composer->renderer().lastFrame().triangles);

#include "platform/render3d/scene_renderer.h"
#include "platform/screen/screen_backdrop.h"

namespace pelko {

class FrameComposer : public ScreenBackdrop {
 public:
  static void EnsureOnCurrentScreen();
  // Null when the current screen has none (or there is no screen).
  [[nodiscard]] static FrameComposer* OnCurrentScreen();

  [[nodiscard]] bool Active() const override;
  bool Paint(Canvas& canvas) override;
  [[nodiscard]] SceneRenderer& renderer() { return renderer_; }

 private:
  SceneRenderer renderer_;
};

}  // namespace pelko
