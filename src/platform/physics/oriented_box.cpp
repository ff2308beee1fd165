/*
 * Derives world-space axes, corners, bounds and a point test from the box's centre, half extents
 * and rotation, afresh on each call.
 */
#include "platform/physics/oriented_box.h"

namespace platform {

Vec3 OrientedBox::axis(int i) const {
  return rotation * (i == 0 ? Vec3{1, 0, 0} : i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}

std::array<Vec3, 8> OrientedBox::corners() const {
  std::array<Vec3, 8> out;
  for (int k = 0; k < 8; ++k) {
    Vec3 local{k & 1 ? half_extents.x : -half_extents.x, k & 2 ? half_extents.y : -half_extents.y,
               k & 4 ? half_extents.z : -half_extents.z};
    out[k] = to_world(local);
  }
  return out;
}

Aabb OrientedBox::bounds() const {
  // Extent along each world axis: the box's half extents projected onto it.
  Vec3 ax = axis(0), ay = axis(1), az = axis(2);
  // Absolute values, because an axis pointing the negative way reaches just as far: half extents
  // (2, 1, 1) turned 45 degrees about z reach about 0.707 * 2 + 0.707 * 1 = 2.12 along x.
  Vec3 r{std::abs(ax.x) * half_extents.x + std::abs(ay.x) * half_extents.y + std::abs(az.x) * half_extents.z,
         std::abs(ax.y) * half_extents.x + std::abs(ay.y) * half_extents.y + std::abs(az.y) * half_extents.z,
         std::abs(ax.z) * half_extents.x + std::abs(ay.z) * half_extents.y + std::abs(az.z) * half_extents.z};
  return {center - r, center + r};
}

bool OrientedBox::contains(Vec3 p) const {
  Vec3 l = to_local(p);
  // Absolute slack, so rounding in to_local does not reject surface points; a box with a zero half
  // extent still holds points this near its plane.
  const float eps = 1e-5f;
  return std::abs(l.x) <= half_extents.x + eps && std::abs(l.y) <= half_extents.y + eps &&
         std::abs(l.z) <= half_extents.z + eps;
}

}  // namespace platform
