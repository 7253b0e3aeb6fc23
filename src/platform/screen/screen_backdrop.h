#pragma once
// What the screen shows under the user interface. Each drawn frame, the UI renderer asks
// the display's backdrop to fill the whole framebuffer first; when there is none, or it
// has nothing to show this frame, the renderer clears to its background colour. The 3D
// layer installs one (render3d/frame_composer.h) as soon as a camera comes on, so that
// captures, the window and the AR photo all see the 3D frame with the UI drawn over it.
//
// A frame-skipping fast path must redraw every frame for which `Active()` holds: the 3D
// picture may change without any widget changing.

namespace pelko {

class Canvas;

class ScreenBackdrop {
 public:
  virtual ~ScreenBackdrop() = default;
  // Whether Paint would draw anything now.
  [[nodiscard]] virtual bool Active() const = 0;
  // Fills every pixel of the canvas; false when it drew nothing.
  virtual bool Paint(Canvas& canvas) = 0;
};

}  // namespace pelko
