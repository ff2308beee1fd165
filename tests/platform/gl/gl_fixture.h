#pragma once
// An offscreen 320 x 240 context with a renderer, a World to fill, and
// helpers to build cameras, shapes and interface elements and to read
// pixels back. Tests that need GL skip with the reason when this machine
// has no offscreen OpenGL at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/renderer.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"

namespace platform::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline Rgb rgb_at(const Texture& t, int x, int row) {
  const uint8_t* p = &t.rgba[(static_cast<size_t>(row) * t.width + x) * 4];
  return {p[0], p[1], p[2]};
}
// A pixel by screen position (origin bottom left, as the engine has it).
inline Rgb rgb_at_screen(const Texture& t, float x, float y) {
  return rgb_at(t, static_cast<int>(x), t.height - 1 - static_cast<int>(y));
}
inline bool close_to(Rgb a, Rgb b, int tolerance = 8) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline Rgb to_rgb(Color c) {
  auto q = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
  return {q(c.r), q(c.g), q(c.b)};
}
inline bool reddish(Rgb p) { return p.r > 80 && p.r > 2 * p.g && p.r > 2 * p.b; }
inline bool blank(Rgb p) { return p.r + p.g + p.b < 30; }

// Bounding box of the pixels that pass `keep`, in texture rows; empty when none.
struct PixelBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int count = 0;
  int width() const { return count ? x1 - x0 + 1 : 0; }
  int height() const { return count ? y1 - y0 + 1 : 0; }
};
template <class Keep>
PixelBox box_of(const Texture& t, Keep keep) {
  PixelBox b;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (keep(rgb_at(t, x, y))) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
        ++b.count;
      }
  return b;
}

// A texture of four flat quadrants: red top left, green top right, blue
// bottom left, white bottom right.
inline std::shared_ptr<Texture> quadrant_texture(int size = 4) {
  auto t = std::make_shared<Texture>();
  t->name = "quadrants";
  t->width = t->height = size;
  t->rgba.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool right = x >= size / 2, bottom = y >= size / 2;
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * size + x) * 4];
      Rgb c = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0}) : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b), p[3] = 255;
    }
  return t;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    Screen::set_size(kWidth, kHeight);
    std::string error;
    context = GlContext::open_offscreen(kWidth, kHeight, error);
    if (!context) GTEST_SKIP() << "no offscreen OpenGL on this machine: " << error;
    ASSERT_TRUE(renderer.init(options()));
  }
  void TearDown() override {
    renderer.shutdown();
    context.reset();
    Screen::reset();
  }
  virtual RendererOptions options() { return {}; }

  // A camera tagged "MainCamera" at `position` looking at `target`.
  Camera* make_camera(Vec3 position, Vec3 target, Color clear = Color::black()) {
    GameObject* o = world.create_object("camera");
    o->set_tag("MainCamera");
    o->transform().set_position(position);
    o->transform().look_at(target);
    Camera* c = o->add_component<Camera>();
    c->clear_color = clear;
    return c;
  }
  // Looking along +z from z = -10, two world units above and below the centre:
  // 60 pixels to a unit.
  Camera* make_ortho_camera(Color clear = Color::black()) {
    Camera* c = make_camera({0, 0, -10}, {0, 0, 0}, clear);
    c->orthographic = true;
    c->orthographic_size = 2;
    return c;
  }
  MeshRenderer* make_shape(PrimitiveShape shape, Vec3 position, Color color, GameObject* parent = nullptr) {
    GameObject* o = world.create_object(to_string(shape), parent);
    o->transform().set_position(position);
    auto* r = o->add_component<MeshRenderer>();
    r->shape = shape;
    r->materials[0].color = color;
    return r;
  }
  // A canvas of one canvas unit per pixel, centred on the screen.
  Canvas* make_canvas(int sort_order = 0) {
    GameObject* o = world.create_object("canvas");
    Canvas* c = o->add_component<Canvas>();
    c->scale_mode = CanvasScaleMode::ConstantPixelSize;
    c->sort_order = sort_order;
    o->add_component<RectElement>();
    return c;
  }
  // An element whose rectangle is `screen` (pixels from the bottom left) on
  // a full-screen canvas.
  GameObject* make_element(Canvas* canvas, const Rect& screen) {
    GameObject* o = world.create_object("element", &canvas->game_object());
    auto* r = o->add_component<RectElement>();
    r->anchor_min = r->anchor_max = {0, 0};
    r->pivot = {0, 0};
    r->size_delta = {screen.width, screen.height};
    r->set_anchored_position({screen.x, screen.y});
    return o;
  }
  Image* make_image(Canvas* canvas, const Rect& screen, Color color) {
    Image* im = make_element(canvas, screen)->add_component<Image>();
    im->color = color;
    return im;
  }
  Text* make_text(Canvas* canvas, const Rect& screen, std::string s, Color color, float size = 28) {
    Text* t = make_element(canvas, screen)->add_component<Text>();
    t->text = std::move(s);
    t->color = color;
    t->font_size = size;
    return t;
  }

  Texture draw() {
    renderer.render(world, kWidth, kHeight);
    return renderer.read_pixels(kWidth, kHeight);
  }

  World world;
  std::unique_ptr<GlContext> context;
  Renderer renderer;  // released in TearDown, before the context
};

}  // namespace platform::testing
