#include "platform/physics/sphere_collider.h"

#include "platform/core/log.h"

namespace platform {

namespace {

[[gnu::always_inline]] inline SphereShape sphere_of(const SphereCollider& c) {
  const WorldPose w = world_pose(c.game_object().transform(), c.center);
  const Vec3 s = w.scale;
  float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  return {w.point, std::abs(c.radius) * k};
}

}  // namespace

SphereShape SphereCollider::world_sphere() const { return sphere_of(*this); }

void SphereCollider::write_world_shape(ColliderShape& out) const {
  out.kind = ShapeKind::Sphere;
  out.sphere = sphere_of(*this);
}

void SphereCollider::check_settings() const {
  if (radius < 0)
    log_warning("SphereCollider on \"" + game_object().path() + "\" has a negative radius; using its absolute value");
}

ColliderSettings SphereCollider::settings() const {
  return {{setting_bits(center->x), setting_bits(center->y), setting_bits(center->z), setting_bits(radius), 0, 0}};
}

}  // namespace platform
