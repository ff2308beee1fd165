#include "platform/physics/collider_shape.h"

namespace platform {

ColliderShape ColliderShape::of(const OrientedBox& b) {
  ColliderShape s;
  s.kind = ShapeKind::Box;
  s.box = b;
  // Each own axis must point along a different world axis; a turn of a few
  // millionths of a radian off counts as none (a point 20 units out moves
  // by less than the contact skin's hundredth).
  constexpr float kOff = 1e-6f;
  bool taken[3] = {false, false, false};
  for (int i = 0; i < 3; ++i) {
    const Vec3 ax = b.axis(i);
    const float c[3] = {std::abs(ax.x), std::abs(ax.y), std::abs(ax.z)};
    int j = c[0] >= c[1] && c[0] >= c[2] ? 0 : c[1] >= c[2] ? 1 : 2;
    if (taken[j] || c[(j + 1) % 3] > kOff || c[(j + 2) % 3] > kOff) return s;
    taken[j] = true;
    (j == 0 ? s.world_half.x : j == 1 ? s.world_half.y : s.world_half.z) = axis_value(b.half_extents, i);
  }
  s.axis_aligned = true;
  return s;
}

void ColliderShape::translate(Vec3 d) {
  box.center += d;
  sphere.center += d;
  capsule.a += d;
  capsule.b += d;
}

}  // namespace platform
