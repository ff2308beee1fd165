#include "platform/ui/rect_layout.h"

#include <cmath>

namespace platform {

Vec2 layout_size(Vec2 parent_size, Vec2 anchor_min, Vec2 anchor_max, Vec2 size_delta) {
  return {size_delta.x + (anchor_max.x - anchor_min.x) * parent_size.x,
          size_delta.y + (anchor_max.y - anchor_min.y) * parent_size.y};
}

Rect layout_local_rect(Vec2 size, Vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

Vec2 layout_anchor_reference(const Rect& parent_rect, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot) {
  // The pivot's share of the anchor span: with split anchors the element
  // stretches, and its pivot follows the same fraction of the stretch.
  Vec2 a{anchor_min.x + (anchor_max.x - anchor_min.x) * pivot.x, anchor_min.y + (anchor_max.y - anchor_min.y) * pivot.y};
  return parent_rect.point_at(a);
}

float canvas_scale(CanvasScaleMode mode, float scale_factor, Vec2 ref, float match, Vec2 screen) {
  if (mode == CanvasScaleMode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1.0f;
  if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending in log space keeps the result between the two ratios and
  // symmetric: halving one side and doubling the other at match 0.5 gives 1.
  float lw = std::log2(screen.x / ref.x);
  float lh = std::log2(screen.y / ref.y);
  return std::exp2(lerp(lw, lh, clamp01(match)));
}

}  // namespace platform
