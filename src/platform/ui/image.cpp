/*
 * Works out the geometry of a sprite for whoever draws it; nothing is drawn here. shown_rect fits
 * the sprite's aspect into a rectangle, linear_fill cuts a rectangle and its uv by the fill
 * amount, and slices splits a bordered sprite into pieces, using linear_fill to trim them. Radial
 * fills are described by a start angle and a sweep instead.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace platform {

void Image::set_fill_amount(float amount) {
  // Tested before clamping, so the earlier amount survives a bad value.
  if (std::isnan(amount)) {
    log_warning("Image on \"" + (attached() ? game_object().name() : std::string("(unattached)")) +
                "\": fill amount is not a number; kept " + std::to_string(fill_amount_));
    return;
  }
  fill_amount_ = clamp01(amount);
}

Rect Image::shown_rect(const Rect& r) const {
  if (!preserve_aspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  float aspect = sprite->width / sprite->height;
  // The rectangle is too wide, so the height limits: a 200 by 100 sprite in 300 by 100 gets width
  // 200, moved in by 50.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void Image::linear_fill(const Rect& shown, Rect& visible, Rect& uv) const {
  visible = shown;
  uv = {0, 0, 1, 1};
  if (type != ImageType::Filled || fill_method == FillMethod::Radial) return;
  // Rectangle and uv are cut by the same share, so the sprite is revealed rather than squeezed. At
  // 0.25 from the far edge, a width of 200 shows from 150 on, with uv.x 0.75. Any origin other
  // than 1 fills from the near edge.
  float t = fill_amount_;
  bool from_far_edge = fill_origin == 1;
  if (fill_method == FillMethod::Horizontal) {
    visible.width = shown.width * t;
    uv.width = t;
    if (from_far_edge) {
      visible.x = shown.x + shown.width - visible.width;
      uv.x = 1 - t;
    }
  } else {
    visible.height = shown.height * t;
    uv.height = t;
    if (from_far_edge) {
      visible.y = shown.y + shown.height - visible.height;
      uv.y = 1 - t;
    }
  }
}

int Image::slices(const Rect& r, Rect local[9], Rect uv[9]) const {
  const bool linear = type == ImageType::Filled && fill_method != FillMethod::Radial;
  if ((type != ImageType::Simple && !linear) || !sprite || !sprite->sliced() || sprite->width <= 0 ||
      sprite->height <= 0)
    return 0;
  const Sprite& s = *sprite;
  float l = s.border_left, rt = s.border_right, b = s.border_bottom, t = s.border_top;
  // Corners that do not fit shrink together, so a small button stays a pill.
  float fit = 1;
  // Borders of 20 and 20 in a width of 30 give 0.75, so each takes 15. The smaller factor of the
  // two axes applies to both, which keeps the corners' proportions.
  if (l + rt > r.width && l + rt > 0) fit = std::min(fit, r.width / (l + rt));
  if (b + t > r.height && b + t > 0) fit = std::min(fit, r.height / (b + t));
  const float xs[4] = {r.x, r.x + l * fit, r.x + r.width - rt * fit, r.x + r.width};
  const float ys[4] = {r.y, r.y + b * fit, r.y + r.height - t * fit, r.y + r.height};
  // The uv cuts ignore `fit`: a shrunken corner still shows its whole part of the sprite.
  const float us[4] = {0, l / s.width, 1 - rt / s.width, 1};
  const float vs[4] = {0, b / s.height, 1 - t / s.height, 1};
  // A bar fills the whole rounded shape and shows the filled part of it: the
  // far end is cut straight, the near end keeps its rounding.
  Rect keep = r, unused;
  if (linear) linear_fill(r, keep, unused);
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      float x0 = std::max(xs[i], keep.x), x1 = std::min(xs[i + 1], keep.x + keep.width);
      float y0 = std::max(ys[j], keep.y), y1 = std::min(ys[j + 1], keep.y + keep.height);
      // Skips pieces that a missing border or the fill leaves empty; this also keeps the division
      // in `at` from meeting a zero span.
      if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
      auto at = [](float a0, float a1, float b0, float b1, float v) { return b0 + (b1 - b0) * (v - a0) / (a1 - a0); };
      // A trimmed piece takes the matching part of its uv span: cut halfway across, it ends at the
      // middle of that span.
      const float u0 = at(xs[i], xs[i + 1], us[i], us[i + 1], x0), u1 = at(xs[i], xs[i + 1], us[i], us[i + 1], x1);
      const float v0 = at(ys[j], ys[j + 1], vs[j], vs[j + 1], y0), v1 = at(ys[j], ys[j + 1], vs[j], vs[j + 1], y1);
      local[n] = {x0, y0, x1 - x0, y1 - y0};
      uv[n] = {u0, v0, u1 - u0, v1 - v0};
      ++n;
    }
  return n;
}

float Image::radial_start_degrees() const {
  switch (fill_origin) {
    case 1: return 0;    // right
    case 2: return 90;   // top
    case 3: return 180;  // left
    // Covers origin 0 and any value outside 1 to 3.
    default: return 270; // bottom
  }
}

// A quarter fill gives -90 clockwise and 90 counter-clockwise.
float Image::radial_sweep_degrees() const { return 360.0f * fill_amount_ * (fill_clockwise ? -1.0f : 1.0f); }

void Image::reflect(Fields& f) {
  f("sprite", sprite);
  f("color", color);
  // Not "type": a scene file's component entry already uses that key for the class.
  f("image_type", type);
  f("fill_method", fill_method);
  f("fill_amount", fill_amount_, FieldRange{0, 1});
  f("fill_origin", fill_origin);
  f("fill_clockwise", fill_clockwise);
  f("preserve_aspect", preserve_aspect);
}

}  // namespace platform
