#pragma once
// An OpenGL 3.3 core context to draw into, from one of two places:
// - a window (SDL2), resizable, drawing into its back buffer;
// - offscreen (EGL on Mesa's surfaceless platform), drawing into a
//   framebuffer object; needs no display at all.
// Both leave their context current and their framebuffer bound. When neither
// can be had, the error text says why, and the caller runs headless.
//
// Objects made in a context (a Renderer's buffers and textures) must be
// released before the context is destroyed.
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

struct WindowOptions {
  std::string title = "Drovenmark";
  int width = 405;  // window points; a portrait phone by default
  int height = 720;
  bool vsync = true;
};

class GlContext {
 public:
  virtual ~GlContext() = default;
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Null with `error` set when there is no display, no GL, or too old a GL.
  // A window needs a real display: SDL's display-less video drivers
  // ("offscreen", "dummy") are refused unless SDL_VIDEODRIVER names them.
  static std::unique_ptr<GlContext> open_window(const WindowOptions& options, std::string& error);
  static std::unique_ptr<GlContext> open_offscreen(int width, int height, std::string& error);

  virtual bool is_window() const = 0;
  virtual bool make_current() = 0;
  // Pixels drawn into: the window's drawable size (larger than its size in
  // points on high-density screens) or the framebuffer's size.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Offscreen: a new framebuffer size (contents lost). Window: asks the
  // window for a new size in points.
  virtual void resize(int width, int height) = 0;
  // Binds the framebuffer this context draws into (the Renderer draws into
  // whatever is bound).
  virtual void bind_framebuffer() = 0;
  // Shows the frame (window); offscreen it only waits for the drawing to finish.
  virtual void present() = 0;
  // The window, for its events; null offscreen.
  virtual SDL_Window* window() const { return nullptr; }

  // "OpenGL <version> (<renderer>)", read when the context was made.
  const std::string& description() const { return description_; }

 protected:
  GlContext() = default;
  // Checks the current context is 3.3 or newer and records its description.
  bool check_version(std::string& error);

 private:
  std::string description_;
};

}  // namespace platform
