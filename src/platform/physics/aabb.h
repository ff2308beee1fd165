#pragma once
// Axis-aligned bounds in world space: what the broad phase sorts and compares.
#include "platform/core/math.h"

namespace platform {

// The x, y or z component of v (0, 1, 2).
constexpr float axis_value(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct Aabb {
  Vec3 min{};
  Vec3 max{};

  // Touching counts as overlapping.
  constexpr bool overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  constexpr Aabb expanded(float margin) const {
    return {{min.x - margin, min.y - margin, min.z - margin}, {max.x + margin, max.y + margin, max.z + margin}};
  }
  constexpr Vec3 center() const { return (min + max) * 0.5f; }
  // Every moving collider's box, every step: x - x is 0 exactly for a finite
  // x and not a number for an infinite or NaN one, so one sum tells all six.
  bool finite() const {
    const Vec3 a = min - min, b = max - max;
    return a.x + a.y + a.z + b.x + b.y + b.z == 0;
  }
};

}  // namespace platform
