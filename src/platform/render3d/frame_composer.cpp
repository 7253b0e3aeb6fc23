/*
 * Hangs the 3D renderer on the current screen as its backdrop and lets it write straight into the
 * canvas's pixels. Painting returns false when there is no work or the surface is unsuitable.
 */
#include "platform/render3d/frame_composer.h"

#include <SDL.h>

#include <memory>

#include "platform/screen/screen_display.h"

namespace pelko {

void FrameComposer::EnsureOnCurrentScreen() {
  ScreenDisplay* screen = ScreenDisplay::Current();
  // A backdrop of another type also counts as none here and is replaced.
  if (screen && !OnCurrentScreen()) screen->SetBackdrop(std::make_unique<FrameComposer>());
}

FrameComposer* FrameComposer::OnCurrentScreen() {
  ScreenDisplay* screen = ScreenDisplay::Current();
  return screen ? dynamic_cast<FrameComposer*>(screen->backdrop()) : nullptr;
}

bool FrameComposer::Active() const {
  return SceneRenderer::HasWork();
}

bool FrameComposer::Paint(Canvas& canvas) {
  if (!Active()) return false;
  SDL_Surface* surface = canvas.surface();
  // The renderer gets bare bytes and a pitch, no format, so just this one layout is let through.
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  return renderer_.Render(canvas.width(), canvas.height(),
                          static_cast<std::uint8_t*>(surface->pixels),
                          static_cast<std::size_t>(surface->pitch));
}

}  // namespace pelko
