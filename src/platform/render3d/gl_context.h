#pragma once
// The process's one OpenGL 3.3 core context. It is made through EGL on Mesa's surfaceless
// platform, so it needs no display: headless runs (tests, tours, CI as root or as a user)
// and the desktop window use the same context, the same renderer and the same pictures.
// Everything draws into off-screen framebuffers; the composed frame is read back into the
// screen's framebuffer (frame_composer.h), which the window host shows.
//
// The context is made on first use and made current on the calling thread, which must be
// the frame-loop thread; it lives until the process ends. Nothing asks for GL unless a 3D
// camera is on, so user-interface-only runs never load a GL driver.
//
//   Result<GlContext*> gl = GlContext::Shared();
//   if (!gl) { Log::Error("no 3D: {}", gl.error()); return; }
//   (*gl)->MakeCurrent();

#include <string>

#include "platform/engine/result.h"

namespace pelko {

class GlContext {
 public:
  // Made once; a failure (no EGL, no surfaceless platform, no 3.3 core) is remembered and
  // returned on every call, so a machine without GL logs it once and draws no 3D.
  [[nodiscard]] static Result<GlContext*> Shared();

  void MakeCurrent();
  // The driver's renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
  [[nodiscard]] const std::string& rendererName() const { return rendererName_; }

  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

 private:
  GlContext() = default;
  [[nodiscard]] Status Create();

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  std::string rendererName_;
};

}  // namespace pelko
