#pragma once
// The process's one OpenGL 3.3 core context. It is made through EGL on Mesa's surfaceless
// platform, so it needs no display: headless runs (tests, tours, CI as root or as a user)
// and the desktop window use the same context, the same renderer and the same pictures.
// Everything draws into off-screen framebuffers; the composed frame is read back into the
// screen's framebuffer (frame_composer.h), which the window host shows.
//
// The context is made on first use, on the frame-loop thread, and lives until the process
// ends. It is current only inside a Scope: a thread has one current context, and the
// window's renderer may keep its own (GLX or EGL) current there, which would both block
// this one and be drawn into by it. A Scope sets that one aside and gives it back. Nothing
// asks for GL unless a 3D camera is on, so user-interface-only runs never load a GL driver.
//
//   Result<GlContext*> gl = GlContext::Shared();
//   if (!gl) { Log::Error("no 3D: {}", gl.error()); return; }
//   GlContext::Scope current = (*gl)->Use();
//   if (!current) { Log::Error("no 3D: {}", current.error()); return; }

#include <string>

#include "platform/engine/result.h"

namespace pelko {

class GlContext {
 public:
  // Made once; a failure (no EGL, no surfaceless platform, no 3.3 core) is remembered and
  // returned on every call, so a machine without GL logs it once and draws no 3D.
  [[nodiscard]] static Result<GlContext*> Shared();

  // What the thread had current before a Scope, to be made current again after it.
  struct Foreign {
    void* eglDisplay = nullptr;
    void* eglDraw = nullptr;
    void* eglRead = nullptr;
    void* eglContext = nullptr;
    void* glxDisplay = nullptr;
    unsigned long glxDraw = 0;
    unsigned long glxRead = 0;
    void* glxContext = nullptr;
  };
  class [[nodiscard]] Scope {
   public:
    ~Scope();
    Scope(Scope&& other) noexcept;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope& operator=(Scope&&) = delete;
    // False when the context could not be made current (error() says why).
    explicit operator bool() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

   private:
    friend class GlContext;
    Scope(GlContext* context, Foreign foreign, std::string error);
    GlContext* context_;
    Foreign foreign_;
    std::string error_;
  };
  [[nodiscard]] Scope Use();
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
