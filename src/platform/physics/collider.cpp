#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace platform {

WorldPose world_pose(const Transform& t, Vec3 local_point) {
  const Quat q = t.local_rotation();
  Vec3 v = scale(t.local_scale(), local_point);
  // A point on the up axis (a capsule's or sphere's centre) stays where it is
  // under a turn about up: skip the rotation, whose result would be the same.
  if (!(v.x == 0 && v.z == 0 && q.x == 0 && q.z == 0)) v = q * v;
  WorldPose w{t.local_position() + v, q, t.local_scale()};
  for (const GameObject* o = t.game_object().parent(); o; o = o->parent()) {
    const Transform& p = o->transform();
    const Quat r = p.local_rotation();
    const Vec3 s = p.local_scale();
    // A plain holder (a pool, a group) only shifts: the same sums without the
    // multiplications by one and zero.
    if (r == Quat{} && s == Vec3{1, 1, 1}) {
      w.point = p.local_position() + w.point;
      continue;
    }
    w.point = p.local_position() + r * scale(s, w.point);
    w.rotation = r * w.rotation;
    w.scale = scale(w.scale, s);
  }
  return w;
}

Rigidbody* Collider::attached_rigidbody() const {
  Rigidbody* rb = game_object().get_component_in_parent<Rigidbody>();
  return rb && rb->registered() ? rb : nullptr;
}

void Collider::on_enable() {
  world().system<PhysicsSystem>().add_collider(*this);
}

void Collider::on_disable() {
  if (system_) system_->remove_collider(*this);
}

void Collider::on_destroy() {
  if (system_) system_->remove_collider(*this);
}

}  // namespace platform
