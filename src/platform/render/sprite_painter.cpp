/*
 * Provides signed distance functions and the pixel side of the painter that uses them. The fill
 * templates turn a distance at each pixel centre into coverage and pass it to blend, which
 * composites onto a float canvas; texture then copies that canvas into 8-bit RGBA. Layers build up
 * in call order, so later fills cover earlier ones.
 */
#include "platform/render/sprite_painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

float sd_circle(Vec2 p, Vec2 c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

float sd_box(Vec2 p, Vec2 c, Vec2 half, float radius, float degrees) {
  float x = p.x - c.x, y = p.y - c.y;
  if (degrees != 0) {
    // The point is turned by the opposite angle into the box's own axes, so the rest can treat the
    // box as upright.
    float a = -degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    float rx = x * cs - y * sn, ry = x * sn + y * cs;
    x = rx;
    y = ry;
  }
  // Measures from a box shrunk by radius, which is subtracted again at the end. With half 10x10
  // and radius 4, the point (10, 10) gives q = (4, 4) and 5.66 - 4 = 1.66, outside the rounded
  // corner.
  float qx = std::fabs(x) - half.x + radius, qy = std::fabs(y) - half.y + radius;
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float sd_segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  float len2 = bx * bx + by * by;
  // Clamping keeps the nearest point between the ends. When a equals b, h is 0 and the shape
  // becomes a circle.
  float h = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - bx * h, py - by * h) - r;
}

float sd_polygon(Vec2 p, const Vec2* v, int n) {
  float dx = p.x - v[0].x, dy = p.y - v[0].y;
  // d holds the smallest squared distance, so one square root at the end is enough. v[0] is read
  // here, so n must be at least 1.
  float d = dx * dx + dy * dy, s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    float wx = p.x - v[i].x, wy = p.y - v[i].y;
    float len2 = ex * ex + ey * ey;
    float h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
    float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
    // Each edge crossed by a horizontal ray from p flips the sign; an odd number of crossings
    // leaves it negative, meaning inside.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

SpritePainter::SpritePainter(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, Color::clear()) {}

void SpritePainter::blend(int x, int y, Color c, float cover) {
  Color& d = px_[static_cast<size_t>(y) * width_ + x];
  float a = c.a * cover;
  if (a <= 0) return;
  float out = a + d.a * (1 - a);
  if (out <= 0) return;
  // Dividing by the resulting alpha keeps the colour straight: white at half cover over a clear
  // pixel stays 1.0 with alpha 0.5, not grey.
  d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
  d.a = out;
}

std::shared_ptr<Texture> SpritePainter::texture(std::string name) const {
  auto tex = Texture::solid(std::move(name), width_, height_, Color::clear());
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  for (size_t i = 0; i < px_.size(); ++i) {
    uint8_t* p = &tex->rgba[i * 4];
    p[0] = byte(px_[i].r);
    p[1] = byte(px_[i].g);
    p[2] = byte(px_[i].b);
    p[3] = byte(px_[i].a);
  }
  return tex;
}

}  // namespace platform
