#include "platform/physics/capsule_collider.h"

#include "platform/core/log.h"

namespace platform {

namespace {

[[gnu::always_inline]] inline CapsuleShape capsule_at(const CapsuleCollider& cc, const WorldPose& w) {
  const int dir = cc.direction;
  int d = dir >= 0 && dir <= 2 ? dir : 1;
  Vec3 s = w.scale;
  float along = std::abs(axis_value(s, d));
  float across = std::max(std::abs(axis_value(s, (d + 1) % 3)), std::abs(axis_value(s, (d + 2) % 3)));
  float r = std::abs(cc.radius) * across;
  float half_segment = std::max(0.0f, std::abs(cc.height) * along * 0.5f - r);
  const Vec3 c = w.point;
  // Upright and turned about the world's up axis only (an enemy, the squad):
  // the rotated axis is exactly up, and so is the segment.
  if (d == 1 && w.rotation.x == 0 && w.rotation.z == 0) return {{c.x, c.y - half_segment, c.z}, {c.x, c.y + half_segment, c.z}, r};
  Vec3 local_axis{};
  (d == 0 ? local_axis.x : d == 1 ? local_axis.y : local_axis.z) = 1;
  Vec3 axis = w.rotation * local_axis;
  return {c - axis * half_segment, c + axis * half_segment, r};
}

}  // namespace

CapsuleShape CapsuleCollider::world_capsule() const { return capsule_at(*this, world_pose(transform(), center)); }

void CapsuleCollider::write_shape_at(const WorldPose& w, ColliderShape& out) const {
  out.kind = ShapeKind::Capsule;
  out.capsule = capsule_at(*this, w);
}

void CapsuleCollider::check_settings() const {
  // Runs in the physics step the first time a collider is in play (a pooled
  // enemy's first release): the text is built only when there is a warning.
  auto where = [this] { return "CapsuleCollider on \"" + game_object().path() + "\""; };
  if (direction < 0 || direction > 2)
    log_warning(where() + " has direction " + std::to_string(direction) + " (0 x, 1 y, 2 z); using y");
  if (radius < 0 || height < 0) log_warning(where() + " has a negative radius or height; using its absolute value");
}

ColliderSettings CapsuleCollider::settings() const {
  return {{float_bits(center->x), float_bits(center->y), float_bits(center->z), float_bits(radius),
           float_bits(height), static_cast<uint32_t>(direction)}};
}

}  // namespace platform
