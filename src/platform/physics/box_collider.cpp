#include "platform/physics/box_collider.h"

#include "platform/core/log.h"

namespace platform {

OrientedBox BoxCollider::world_box() const {
  const Transform& t = transform();
  Vec3 s = scale(size, t.lossy_scale());
  OrientedBox b;
  b.center = t.transform_point(center);
  b.rotation = t.rotation();
  b.half_extents = Vec3{std::abs(s.x), std::abs(s.y), std::abs(s.z)} * 0.5f;
  return b;
}

void BoxCollider::check_settings() const {
  if (size.x < 0 || size.y < 0 || size.z < 0)
    log_warning("BoxCollider on \"" + game_object().path() + "\" has a negative size; using its absolute value");
}

uint64_t BoxCollider::settings_digest() const {
  const float v[] = {center.x, center.y, center.z, size.x, size.y, size.z};
  return digest_floats(v, sizeof v / sizeof v[0]);
}

}  // namespace platform
