/*
 * Makes the shared EGL context once and lends it out in scopes. Shared() runs Create() on its
 * first call and keeps either the context or the error. Use() first sets aside the EGL or GLX
 * context the thread had current, then makes ours current; the Scope it returns puts the other one
 * back when it ends. GL calls therefore belong inside a live Scope.
 */
#include "platform/render3d/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <memory>
#include <utility>

#include "platform/engine/log.h"
#include "platform/render3d/gl_api.h"

namespace pelko {

namespace {

// eglGetError reports on the thread's latest EGL call and resets the code, so call this right
// after the step that failed, before any other EGL call.
std::string EglError(const char* step) {
  return std::string("EGL: ") + step + " failed (0x" +
         fmt::format("{:04x}", static_cast<unsigned>(eglGetError())) + ")";
}

// GLX is looked up, not linked: it is there only when the window's renderer loaded it, and
// only then can one of its contexts be current.
struct Glx {
  void* (*getCurrentContext)() = nullptr;
  void* (*getCurrentDisplay)() = nullptr;
  unsigned long (*getCurrentDrawable)() = nullptr;
  unsigned long (*getCurrentReadDrawable)() = nullptr;
  int (*makeContextCurrent)(void*, unsigned long, unsigned long, void*) = nullptr;

  static const Glx& Loaded() {
    // The lookup runs once, on the first call, and its result is kept for the rest of the process.
    static const Glx glx = [] {
      Glx found;
      Look(found.getCurrentContext, "glXGetCurrentContext");
      Look(found.getCurrentDisplay, "glXGetCurrentDisplay");
      Look(found.getCurrentDrawable, "glXGetCurrentDrawable");
      Look(found.getCurrentReadDrawable, "glXGetCurrentReadDrawable");
      Look(found.makeContextCurrent, "glXMakeContextCurrent");
      return found;
    }();
    return glx;
  }
  // All five are required: a context that could be released but not fully recorded could not be
  // given back.
  [[nodiscard]] bool usable() const {
    return getCurrentContext && getCurrentDisplay && getCurrentDrawable && getCurrentReadDrawable &&
           makeContextCurrent;
  }

 private:
  template <typename F>
  static void Look(F& function, const char* name) {
    // RTLD_DEFAULT searches what the process has already loaded and loads nothing itself; a
    // missing function stays null.
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

// Sets aside whatever other context the thread has current.
GlContext::Foreign ReleaseForeign(EGLContext ours) {
  GlContext::Foreign foreign;
  // Our own context is left alone, so a Use() while it is already current sets nothing aside.
  if (EGLContext current = eglGetCurrentContext(); current != EGL_NO_CONTEXT && current != ours) {
    // Display and surfaces are read before the release below, after which EGL would report none.
    foreign.eglDisplay = eglGetCurrentDisplay();
    foreign.eglDraw = eglGetCurrentSurface(EGL_DRAW);
    foreign.eglRead = eglGetCurrentSurface(EGL_READ);
    foreign.eglContext = current;
    eglMakeCurrent(foreign.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  const Glx& glx = Glx::Loaded();
  if (glx.usable()) {
    if (void* current = glx.getCurrentContext()) {
      foreign.glxDisplay = glx.getCurrentDisplay();
      foreign.glxDraw = glx.getCurrentDrawable();
      foreign.glxRead = glx.getCurrentReadDrawable();
      foreign.glxContext = current;
      // No drawables and a null context release the thread's current GLX context.
      glx.makeContextCurrent(foreign.glxDisplay, 0, 0, nullptr);
    }
  }
  return foreign;
}

}  // namespace

GlContext::Scope::Scope(GlContext* context, Foreign foreign, std::string error)
    : context_(context), foreign_(foreign), error_(std::move(error)) {}

// The emptied context_ turns the moved-from Scope's destructor into a no-op, so the other context
// is restored once.
GlContext::Scope::Scope(Scope&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      foreign_(other.foreign_),
      error_(std::move(other.error_)) {}

// With nothing set aside, the context stays current: headless runs switch nothing.
GlContext::Scope::~Scope() {
  if (!context_ || (!foreign_.eglContext && !foreign_.glxContext)) return;
  // Ours is released explicitly because the GLX call below would not do it: EGL and GLX each keep
  // their own idea of what is current.
  eglMakeCurrent(context_->display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (foreign_.glxContext) {
    Glx::Loaded().makeContextCurrent(foreign_.glxDisplay, foreign_.glxDraw, foreign_.glxRead,
                                     foreign_.glxContext);
  }
  if (foreign_.eglContext) {
    eglMakeCurrent(foreign_.eglDisplay, foreign_.eglDraw, foreign_.eglRead, foreign_.eglContext);
  }
}

GlContext::Scope GlContext::Use() {
  const Foreign foreign = ReleaseForeign(context_);
  std::string error;
  // Skipped when ours is still current from an earlier Scope. Binding without surfaces is enough,
  // as drawing goes to framebuffer objects.
  if (eglGetCurrentContext() != context_ &&
      !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    error = EglError("eglMakeCurrent without a surface");
  }
  // The Scope carries the set-aside context even after a failure, so the window gets it back
  // either way.
  return Scope(this, foreign, std::move(error));
}

Result<GlContext*> GlContext::Shared() {
  // The context lives as long as the process and is never torn down at exit: terminating the
  // display unloads Mesa's driver, whose remaining allocations then read as leaks, and the
  // process is ending anyway.
  static GlContext* context = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failure is not tried again.
    tried = true;
    // Owned here until Create() succeeds; on failure the destructor undoes whatever part was made.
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
  return context;
}

Status GlContext::Create() {
  // An extension function, so it has to be fetched at run time; the platform choice below depends
  // on it.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return Fail("EGL: no eglGetPlatformDisplayEXT");
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return Fail(EglError("surfaceless display"));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return Fail(EglError("eglInitialize"));
  // Stored only once initialised, because the destructor takes a non-null display_ as one to
  // terminate.
  display_ = display;
  // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
  // eglCreateContext.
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
  // Must be set before Use(), which makes context_ current.
  context_ = context;
  // Held to the end of the function, since glGetString needs a current context.
  Scope current = Use();
  if (!current) return Fail(current.error());
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    rendererName_ = name;
  }
  return Ok();
}

GlContext::~GlContext() {
  // Runs after a failed Create(), at whatever step it stopped: without a display there is nothing
  // to undo, and the context may be missing. It is unbound first because EGL puts off destroying a
  // context that is still current.
  if (!display_) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

}  // namespace pelko
