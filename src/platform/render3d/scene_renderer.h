#pragma once
// Draws the 3D scene: each enabled camera in depth order, with its background, then every
// renderer on the layers it sees, lit by the scene light. The picture is made off screen
// and read back as rows top to bottom in the screen framebuffer's BGRA byte order, so the
// user interface can be drawn over it with the screen's own code (frame_composer.h).
//
//   SceneRenderer renderer;
//   if (renderer.Render(width, height, pixels, stride)) ...   // false: no camera, or no GL
//   TexturePtr picture = renderer.RenderToTexture(64, 96);     // for checks
//
// Needs the shared GL context (made on the first render); frame-loop thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/engine/result.h"
#include "platform/media/texture.h"

namespace pelko {

struct RenderStats {
  std::size_t cameras = 0;
  std::size_t drawCalls = 0;
  std::size_t triangles = 0;
  std::size_t culled = 0;        // renderers wholly outside a camera's view, not drawn
  std::size_t coarserDraws = 0;  // draws at a coarser level of detail (level_of_detail.h)
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // True when a camera is on: only then does Render draw (or touch GL at all).
  [[nodiscard]] static bool HasWork();
  // `destination` holds `height` rows of `width` BGRA pixels, `stride` bytes apart.
  bool Render(int width, int height, std::uint8_t* destination, std::size_t stride);
  // The same picture as an RGBA32 texture; null when nothing was drawn.
  [[nodiscard]] TexturePtr RenderToTexture(int width, int height);
  [[nodiscard]] const RenderStats& lastFrame() const { return stats_; }

  // Off: every mesh is drawn with all its triangles, however small it shows.
  bool levelsOfDetail = true;

 private:
  struct Gl;
  [[nodiscard]] Status Prepare(int width, int height);
  std::unique_ptr<Gl> gl_;
  RenderStats stats_;
  bool failed_ = false;
};

}  // namespace pelko
