#include "platform/render/camera_follow.h"

#include "platform/core/world.h"

namespace platform {

void CameraFollow::snap() {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 at = t->transform().position();
  transform().set_position(at + offset);
  transform().look_at(at + look_offset);
}

void CameraFollow::start() {
  if (snap_on_start) snap();
}

void CameraFollow::late_update() { follow(world().time().delta_time); }

void CameraFollow::follow(float dt) {
  GameObject* t = target.get();
  if (!t) return;
  Vec3 at = t->transform().position();
  Transform& me = transform();
  me.set_position(lerp(me.position(), at + offset, clamp01(follow_speed * dt)));
  me.look_at(at + look_offset);
}

void CameraFollow::reflect(Fields& f) {
  f("target", target);
  f("offset", offset, FieldRange{-1e4, 1e4});
  f("look_offset", look_offset, FieldRange{-1e4, 1e4});
  f("follow_speed", follow_speed, FieldRange{0, 1e4});
  f("snap_on_start", snap_on_start);
}

}  // namespace platform
