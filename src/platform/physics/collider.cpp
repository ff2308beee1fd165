#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace platform {

WorldPose world_pose(const Transform& t, Vec3 local_point) {
  WorldPose w{t.local_position() + t.local_rotation() * scale(t.local_scale(), local_point), t.local_rotation(),
              t.local_scale()};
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
