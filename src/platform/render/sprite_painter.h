#pragma once
// A small painter for sprites drawn in code: shapes given by their signed
// distance (negative inside, in pixels) are laid over each other with a
// one-pixel soft edge, so icons and rounded panels come out smooth at any
// size without image files. Coordinates are pixels, origin top left.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

// Signed distances of a few shapes.
float sd_circle(Vec2 p, Vec2 centre, float radius);
// A box of half size `half` around `centre`, its corners rounded by `radius`,
// turned by `degrees` (clockwise on screen).
float sd_box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0, float degrees = 0);
// A line from a to b, `radius` thick each side (a capsule).
float sd_segment(Vec2 p, Vec2 a, Vec2 b, float radius);
// A polygon by its corners (any winding; a simple polygon).
float sd_polygon(Vec2 p, const Vec2* corners, int count);

class SpritePainter {
 public:
  SpritePainter(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Lays `color` over the picture wherever `sd(p)` is below zero; `soft` is
  // the width of the edge in pixels (a wide one gives a shadow).
  template <class F>
  void fill(F&& sd, Color color, float soft = 1.0f) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        float d = sd(Vec2{x + 0.5f, y + 0.5f});
        float cover = soft <= 1.0f ? 0.5f - d : 0.5f - d / soft;
        if (cover <= 0) continue;
        blend(x, y, color, cover >= 1 ? 1 : cover);
      }
  }
  // Like fill, but the colour's alpha is scaled by shade(p) (0..1): bands and
  // gradients inside a shape.
  template <class F, class G>
  void fill_shaded(F&& sd, Color color, G&& shade) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Vec2 p{x + 0.5f, y + 0.5f};
        float cover = 0.5f - sd(p);
        if (cover <= 0) continue;
        blend(x, y, color, (cover >= 1 ? 1 : cover) * shade(p));
      }
  }

  std::shared_ptr<Texture> texture(std::string name) const;

 private:
  void blend(int x, int y, Color c, float cover);
  int width_, height_;
  std::vector<Color> px_;  // straight alpha
};

}  // namespace platform
