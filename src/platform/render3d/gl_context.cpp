#include "platform/render3d/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <memory>

#include "platform/engine/log.h"
#include "platform/render3d/gl_api.h"

namespace pelko {

namespace {

std::string EglError(const char* step) {
  return std::string("EGL: ") + step + " failed (0x" +
         fmt::format("{:04x}", static_cast<unsigned>(eglGetError())) + ")";
}

}  // namespace

Result<GlContext*> GlContext::Shared() {
  // The context lives as long as the process and is never torn down at exit: terminating the
  // display unloads Mesa's driver, whose remaining allocations then read as leaks, and the
  // process is ending anyway.
  static GlContext* context = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    auto made = std::unique_ptr<GlContext>(new GlContext());
    if (Status created = made->Create(); created) {
      context = made.release();
      Log::Info("3D rendering on {}", context->rendererName());
    } else {
      failure = created.error();
      Log::Error("3D rendering is off: {}", failure);
    }
  }
  if (!context) return Fail(failure);
  context->MakeCurrent();
  return context;
}

Status GlContext::Create() {
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return Fail("EGL: no eglGetPlatformDisplayEXT");
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return Fail(EglError("surfaceless display"));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return Fail(EglError("eglInitialize"));
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_API)) return Fail(EglError("eglBindAPI"));

  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
    config = nullptr;  // EGL_KHR_no_config_context: we draw into our own framebuffers
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return Fail(EglError("OpenGL 3.3 core context"));
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    return Fail(EglError("eglMakeCurrent without a surface"));
  }
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    rendererName_ = name;
  }
  return Ok();
}

void GlContext::MakeCurrent() {
  if (eglGetCurrentContext() != context_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
  }
}

GlContext::~GlContext() {
  if (!display_) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

}  // namespace pelko
