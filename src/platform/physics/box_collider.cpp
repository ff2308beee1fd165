/*
 * Turns a box's settings and a world pose into an oriented box. world_box() walks the transform
 * for the pose, while write_shape_at() uses the one handed in.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/log.h"

namespace platform {

namespace {

OrientedBox box_at(const BoxCollider& c, const WorldPose& w) {
  Vec3 s = scale(c.size, w.scale);
  OrientedBox b;
  b.center = w.point;
  b.rotation = w.rotation;
  // Negative sizes and mirrored scales still give positive extents: size 2 at scale -3 is 6
  // across, so 3 either side.
  b.half_extents = Vec3{std::abs(s.x), std::abs(s.y), std::abs(s.z)} * 0.5f;
  return b;
}

}  // namespace

OrientedBox BoxCollider::world_box() const { return box_at(*this, world_pose(transform(), center)); }

void BoxCollider::write_shape_at(const WorldPose& w, ColliderShape& out) const { out = ColliderShape::of(box_at(*this, w)); }

void BoxCollider::check_settings() const {
  if (size->x < 0 || size->y < 0 || size->z < 0)
    log_warning("BoxCollider on \"" + game_object().path() + "\" has a negative size; using its absolute value");
}

ColliderSettings BoxCollider::settings() const {
  return {{float_bits(center->x), float_bits(center->y), float_bits(center->z), float_bits(size->x),
           float_bits(size->y), float_bits(size->z)}};
}

}  // namespace platform
