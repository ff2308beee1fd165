// Window context: an SDL2 window with an OpenGL 3.3 core context drawing
// into the window's back buffer.
#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gl/gl_context.h"

namespace platform {

namespace {

// Owns the video subsystem, the window and the context, which open() makes in that order. Each
// member stays false or null until its step has worked, so the destructor can undo an open() that
// stopped halfway.
class SdlWindowContext final : public GlContext {
 public:
  ~SdlWindowContext() override {
    // Reverse order of making: the context goes before the window it draws into, and the subsystem
    // last. SDL counts subsystem users, so this gives back just the one use that open() took.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Every failure returns with `error` filled and leaves cleanup to the destructor, so an object
  // whose open() failed is to be dropped, not opened again.
  bool open(const WindowOptions& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video device (") + SDL_GetError() + ")";
      return false;
    }
    video_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; a window
    // nobody sees is no window (the caller wants offscreen or headless then),
    // unless SDL_VIDEODRIVER asked for that driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
      error = std::string("no display (SDL has only its \"") + driver + "\" video driver)";
      return false;
    }
    // Attributes must be set before the window is made: SDL picks the window's pixel format from
    // them, and the context takes its version and profile from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // A size of 0 or less becomes 1, so 0 x 720 asks for 1 x 720. With high DPI allowed, the
    // drawable can have more pixels than the size asked for here.
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width > 0 ? o.width : 1, o.height > 0 ? o.height : 1,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = std::string("cannot create an OpenGL window (") + SDL_GetError() + ")";
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")";
      return false;
    }
    if (!make_current()) {
      error = std::string("cannot make the OpenGL context current (") + SDL_GetError() + ")";
      return false;
    }
    if (!check_version(error)) return false;
    // Late swaps tear rather than stall when adaptive sync is there.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    return true;
  }

  bool is_window() const override { return true; }
  bool make_current() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  int width() const override {
    // Pixels to render, not window points: an 800 point wide window on a double density screen
    // gives 1600.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
  }
  int height() const override {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
  }
  void resize(int width, int height) override {
    // Takes points, unlike width() and height(), which report pixels.
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
  }
  void bind_framebuffer() override { glBindFramebuffer(GL_FRAMEBUFFER, 0); }
  void present() override { SDL_GL_SwapWindow(window_); }
  SDL_Window* window() const override { return window_; }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace

// `error` is written only on failure. Returning null also destroys the half-opened object, which
// releases whatever it had made.
std::unique_ptr<GlContext> GlContext::open_window(const WindowOptions& options, std::string& error) {
  auto c = std::make_unique<SdlWindowContext>();
  std::string why;
  if (!c->open(options, why)) {
    error = "no OpenGL window: " + why;
    return nullptr;
  }
  return c;
}

}  // namespace platform
