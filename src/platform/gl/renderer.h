#pragma once
// Draws a World with OpenGL 3.3 core: the scene from the main camera (the
// Camera on the active object tagged "MainCamera"; without one, a default
// view from the origin looking along +z), then the interface over it.
//
// Scene: every active, enabled MeshRenderer with its shape scaled, turned
// and placed by its object's world transform (position, rotation, lossy
// scale), painted with its first material's colour and main texture (with
// the "_MainTex" offset and scale, wrapping), under one directional light
// plus ambient, depth tested, back faces culled. Opaque materials first,
// then the translucent ones (colour alpha below 1) far to near.
//
// Interface: canvases in drawing order, camera canvases first (depth tested
// against the scene at their plane distance, so nearer objects cover them),
// then overlay canvases over everything. Images (sprite or plain colour;
// horizontal, vertical and radial fills; a sprite with borders in nine
// slices; a button's image darkens while pressed, what lies on it sinks a
// little, and it fades while not interactable), raw images and labels; what
// lies inside a clipping scroll view is cut at its viewport (a scissor
// rectangle).
// Interface coordinates are Screen's; the app keeps Screen::set_size equal
// to the size it renders at, or the interface is stretched to fit.
//
// A warm frame allocates nothing. Every call needs the GL context that was
// current for init(); call shutdown() (or destroy the Renderer) before the
// context goes.
#include <memory>
#include <string>

#include "platform/gl/glyph_atlas.h"
#include "platform/render/texture.h"

namespace platform {

class World;

struct RendererOptions {
  std::string font_path = gl::kDefaultFontPath;
};

class Renderer {
 public:
  // What the last frame drew (for tests and the debug overlay).
  struct FrameStats {
    int meshes = 0;    // mesh renderers drawn
    int ui_items = 0;  // images, raw images and labels drawn
    int glyphs = 0;
    int ui_batches = 0;  // draw calls of the interface
  };

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders, shapes and the glyph atlas in the current context. A
  // missing or unreadable font is logged as an error and text is then
  // skipped; false (logged) only when the GL objects cannot be made.
  bool init(const RendererOptions& options = {});
  bool ready() const;
  bool has_font() const;
  void shutdown();

  // One frame into the bound framebuffer, width x height pixels.
  void render(World& world, int width, int height);
  // Waits until the GL has drawn everything asked of it (for timing).
  void finish() const;

  // The bound framebuffer's pixels, RGBA, rows top to bottom. The second
  // form reuses `out`'s storage.
  Texture read_pixels(int width, int height) const;
  void read_pixels(int width, int height, Texture& out) const;

  const FrameStats& last_frame() const;
  // Textures held on the GPU right now.
  size_t cached_textures() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace platform
