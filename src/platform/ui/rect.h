#pragma once
// An axis-aligned rectangle: x, y is the bottom-left corner.
#include "platform/core/math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The point at fractions (0..1) of the width and height.
  Vec2 point_at(Vec2 t) const { return {x + width * t.x, y + height * t.y}; }
  // Edges count as inside.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
