#pragma once
// A box in world space: centre, half extents along its own axes, rotation.
// BoxCollider::world_box() hands one out; the navigation build reads its
// corners to lay walkable surfaces and walls over the path.
#include <array>

#include "platform/core/math.h"
#include "platform/physics/aabb.h"

namespace platform {

struct OrientedBox {
  Vec3 center{};
  Vec3 half_extents{0.5f, 0.5f, 0.5f};  // never negative
  Quat rotation{};

  // World direction of the box's own x, y or z axis (0, 1, 2).
  Vec3 axis(int i) const;
  Vec3 to_local(Vec3 world_point) const { return rotation.inverse() * (world_point - center); }
  Vec3 to_world(Vec3 local_point) const { return center + rotation * local_point; }
  // Corner k has the box's +x half when bit 0 of k is set, +y with bit 1, +z with bit 2:
  // corners()[0] is (-x, -y, -z), corners()[7] is (+x, +y, +z), in world space.
  std::array<Vec3, 8> corners() const;
  Aabb bounds() const;
  // Inside or on the surface.
  bool contains(Vec3 world_point) const;
};

}  // namespace platform
