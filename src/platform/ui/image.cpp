#include "platform/ui/image.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace platform {

void Image::set_fill_amount(float amount) {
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

float Image::radial_start_degrees() const {
  switch (fill_origin) {
    case 1: return 0;    // right
    case 2: return 90;   // top
    case 3: return 180;  // left
    default: return 270; // bottom
  }
}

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
