/*
 * Builds the world sphere of a collider through one helper, used both for its current pose and for
 * a pose handed in, so the two agree on scaling.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/core/log.h"

namespace platform {

namespace {

// Signs are dropped, so mirrored objects work: radius 0.5 under scale (1, -3, 2) gives 1.5.
[[gnu::always_inline]] inline SphereShape sphere_at(const SphereCollider& c, const WorldPose& w) {
  const Vec3 s = w.scale;
  float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  return {w.point, std::abs(c.radius) * k};
}

}  // namespace

SphereShape SphereCollider::world_sphere() const { return sphere_at(*this, world_pose(transform(), center)); }

void SphereCollider::write_shape_at(const WorldPose& w, ColliderShape& out) const {
  out.kind = ShapeKind::Sphere;
  out.sphere = sphere_at(*this, w);
}

void SphereCollider::check_settings() const {
  if (radius < 0)
    log_warning("SphereCollider on \"" + game_object().path() + "\" has a negative radius; using its absolute value");
}

ColliderSettings SphereCollider::settings() const {
  return {{float_bits(center->x), float_bits(center->y), float_bits(center->z), float_bits(radius), 0, 0}};
}

}  // namespace platform
