#include "platform/physics/sphere_collider.h"

#include "platform/core/log.h"

namespace platform {

SphereShape SphereCollider::world_sphere() const {
  const Transform& t = transform();
  Vec3 s = t.lossy_scale();
  float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  return {t.transform_point(center), std::abs(radius) * k};
}

void SphereCollider::check_settings() const {
  if (radius < 0)
    log_warning("SphereCollider on \"" + game_object().path() + "\" has a negative radius; using its absolute value");
}

uint64_t SphereCollider::settings_digest() const {
  const float v[] = {center.x, center.y, center.z, radius};
  return digest_floats(v, sizeof v / sizeof v[0]);
}

}  // namespace platform
