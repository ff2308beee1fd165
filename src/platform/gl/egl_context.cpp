// Offscreen context: EGL on Mesa's surfaceless platform, drawing into a
// framebuffer object. No display, window system or GPU is needed (Mesa falls
// back to its software rasterizer).
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/gl/gl_context.h"

namespace platform {

namespace {

// Opens an OpenGL 3.3 core context that has no surface and gives it renderbuffers to draw into.
// open_offscreen creates the object and open goes through display, extensions, context, version
// and framebuffer in that order, stopping at the first failure with its reason in the error
// string. The display is shared and outlives the contexts, while each object owns its context and
// framebuffer and releases them in its destructor.
std::string egl_error(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

// libepoxy aborts the process when it cannot load a GL library, so see
// first whether the loader would find them.
bool library_present(const char* const* names) {
  // The list ends with a null pointer; the first name that loads is enough.
  for (const char* const* n = names; *n; ++n)
    if (void* h = dlopen(*n, RTLD_LAZY | RTLD_LOCAL)) {
      dlclose(h);
      return true;
    }
  return false;
}

// One EGL display serves every offscreen context of the process. It stays
// initialized until the process ends: terminating it unloads Mesa's driver,
// which leaks a little each time and would cost a reload for the next context.
EGLDisplay g_display = EGL_NO_DISPLAY;

// g_display is set only after eglInitialize succeeds, so a failed attempt leaves it empty and the
// next call goes through all the checks again.
bool acquire_display(std::string& error) {
  if (g_display != EGL_NO_DISPLAY) return true;
  static const char* const egl_libs[] = {"libEGL.so.1", "libEGL.so", nullptr};
  static const char* const gl_libs[] = {"libOpenGL.so.0", "libGL.so.1", "libOpenGL.so", "libGL.so", nullptr};
  if (!library_present(egl_libs)) {
    error = "libEGL.so.1 is not installed";
    return false;
  }
  if (!library_present(gl_libs)) {
    error = "no desktop OpenGL library (libOpenGL.so.0 or libGL.so.1) is installed";
    return false;
  }
  // This is the first libepoxy call, so both library probes must come before it. With no display
  // given, it asks for the extensions of EGL itself.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no Mesa surfaceless platform (EGL_MESA_platform_surfaceless)";
    return false;
  }
  EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d == EGL_NO_DISPLAY) {
    error = egl_error("eglGetPlatformDisplayEXT(surfaceless)");
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(d, &major, &minor)) {
    error = egl_error("eglInitialize");
    return false;
  }
  g_display = d;
  return true;
}

class EglContext final : public GlContext {
 public:
  // GL deletes act on the current context, so this one is made current first. It is then released,
  // because EGL puts off destroying a context that is still current. If open failed before
  // creating a context, there is nothing to undo.
  ~EglContext() override {
    if (context_ != EGL_NO_CONTEXT) {
      make_current();
      delete_framebuffer();
      eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(g_display, context_);
    }
  }

  // May return false with a context already created; the destructor then cleans it up.
  bool open(int width, int height, std::string& error) {
    if (!acquire_display(error)) return false;
    if (!epoxy_has_egl_extension(g_display, "EGL_KHR_surfaceless_context")) {
      error = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
      return false;
    }
    // EGL's default API is OpenGL ES, and eglCreateContext follows the bound API, so this must
    // come before it.
    if (!eglBindAPI(EGL_OPENGL_API)) {
      error = egl_error("eglBindAPI(EGL_OPENGL_API)");
      return false;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!epoxy_has_egl_extension(g_display, "EGL_KHR_no_config_context")) {
      // The surface type is named because EGL otherwise looks for configurations that support
      // windows, which a surfaceless platform need not have.
      const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
      EGLint count = 0;
      // eglChooseConfig can succeed with no match, hence the test of count.
      if (!eglChooseConfig(g_display, wanted, &config, 1, &count) || count < 1) {
        error = "EGL offers no configuration for desktop OpenGL";
        return false;
      }
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(g_display, config, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) {
      error = egl_error("eglCreateContext(OpenGL 3.3 core)");
      return false;
    }
    if (!make_current()) {
      error = egl_error("eglMakeCurrent");
      return false;
    }
    if (!check_version(error)) return false;
    resize(width, height);
    // resize leaves the new framebuffer bound, so that is the one checked.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "the offscreen framebuffer is incomplete";
      return false;
    }
    return true;
  }

  bool is_window() const override { return false; }
  bool make_current() override {
    return eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  int width() const override { return width_; }
  int height() const override { return height_; }

  // Needs the context to be current. Sizes below 1 become 1, so 0 by -5 gives 1 by 1. The
  // framebuffer is rebuilt even when the size is unchanged, so its contents are lost, and the new
  // one is left bound.
  void resize(int width, int height) override {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    delete_framebuffer();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(2, buffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
    // Depth and stencil share one packed buffer, 24 bits and 8 bits per pixel, attached at the
    // combined point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }

  void bind_framebuffer() override { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
  // There is no surface to swap; glFinish waits until the drawing is complete.
  void present() override { glFinish(); }

 private:
  void delete_framebuffer() {
    // Zero means nothing has been created yet, as on the first resize.
    if (!framebuffer_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(2, buffers_);
    framebuffer_ = 0;
    buffers_[0] = buffers_[1] = 0;
  }

  EGLContext context_ = EGL_NO_CONTEXT;
  GLuint framebuffer_ = 0;
  GLuint buffers_[2] = {0, 0};  // colour, depth and stencil
  int width_ = 0, height_ = 0;
};

}  // namespace

// On failure error gets the reason with a prefix, null is returned, and the half-opened context is
// destroyed with c. On success error is left untouched.
std::unique_ptr<GlContext> GlContext::open_offscreen(int width, int height, std::string& error) {
  auto c = std::make_unique<EglContext>();
  std::string why;
  if (!c->open(width, height, why)) {
    error = "offscreen OpenGL (EGL, surfaceless) is unavailable: " + why;
    return nullptr;
  }
  return c;
}

}  // namespace platform
